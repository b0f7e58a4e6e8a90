// testing/fake_dasko/script.cpp — reading a fake-daemon script from JSON. Strict on purpose: a
// misspelt member would otherwise make a test pass for the wrong reason. The steps are read in
// script_steps.cpp, the API socket's answers in script_api.cpp.
#include "testing/fake_dasko/script.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "korvo_client/json.h"
#include "testing/fake_dasko/script_json.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace sm = korvo_client::server_message;
using korvo_client::Json;
using namespace script_json;

// Takes an object with a single member, whose name picks the kind. object() runs first, so a
// misspelt name is reported as unknown rather than as a wrong count. {"bind_delay_ms": 250} gives
// BindDelay with 250 ms, while {} passes object() and fails on the count. Kind::Serve cannot be
// asked for here: it is what parse_script falls back to when "start" is absent.
Parsed<StartBehaviour> start_behaviour(const Json& value, std::string_view where) {
  auto checked = object(value, where, {"fail", "exit_without_socket", "bind_delay_ms"});
  if (!checked) return std::unexpected(checked.error());
  if (value.size() != 1) {
    return fail(where,
                "expected exactly one of \"fail\", \"exit_without_socket\", \"bind_delay_ms\"");
  }
  // The size check above makes begin() point at a real member; on an empty object there would be
  // no key to read.
  const auto first = value.begin();
  const std::string& kind = first.key();
  const Json& body = first.value();
  const std::string at = member_of(where, kind);
  if (kind == "fail") {
    auto message = text(body, at);
    if (!message) return std::unexpected(message.error());
    StartBehaviour start;
    start.kind = StartBehaviour::Kind::Fail;
    start.message = *std::move(message);
    return start;
  }
  if (kind == "exit_without_socket") {
    auto yes = only_true(body, at);
    if (!yes) return std::unexpected(yes.error());
    StartBehaviour start;
    start.kind = StartBehaviour::Kind::ExitWithoutSocket;
    return start;
  }
  // No name test is needed: object() has limited the names to three and two have returned above. A
  // fourth name added to that list needs its own branch before this point, or its value would be
  // read as a delay.
  auto ms = unsigned_as<std::uint32_t>(body, at);
  if (!ms) return std::unexpected(ms.error());
  StartBehaviour start;
  start.kind = StartBehaviour::Kind::BindDelay;
  start.delay = std::chrono::milliseconds(*ms);
  return start;
}

// Keeps the order of the list, because welcome_for names the first entry when it refuses a Hello.
Parsed<std::vector<std::uint32_t>> versions(const Json& value, std::string_view where) {
  auto list = array(value, where);
  if (!list) return std::unexpected(list.error());
  // An empty list has to stop here: welcome_for calls front() on the stored versions without a
  // check of its own.
  if (value.empty()) return fail(where, "expected at least one version");
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto v = unsigned_as<std::uint32_t>(value[i], element_of(where, i));
    if (!v) return std::unexpected(v.error());
    out.push_back(*v);
  }
  return out;
}

}  // namespace

// Stops at the first problem and returns its reason, so a half-filled Script does not reach the
// caller. No JSON member sets `echo`, which therefore stays false for a script read from a file.
std::expected<Script, std::string> parse_script(std::string_view json_text,
                                                std::string_view served_session) {
  auto parsed = korvo_client::parse_json(json_text);
  if (!parsed) return std::unexpected(parsed.error());
  // `root` has to stay alive and unchanged to the end of the function, since the pointers find()
  // returns below point into it.
  const Json root = std::move(*parsed);
  // The empty place stands for the top level: the reason reads `unknown member "stpes"` with no
  // prefix, and nested places start at "steps[0]" rather than ".steps[0]".
  auto checked = object(root, "",
                        {"versions", "answer_version", "reject", "ready", "session", "boot_id",
                         "handshake_delay_ms", "start", "steps", "api"});
  if (!checked) return std::unexpected(checked.error());

  Script script;
  // The fallback is the list Script is constructed with, so the default versions are written in
  // one place, the header.
  auto accepted = optional_member(root, "", "versions", script.versions, versions);
  if (!accepted) return std::unexpected(accepted.error());
  script.versions = *std::move(accepted);
  // This member and "reject" have no default value. When absent they leave their optional empty,
  // and welcome_for decides by whether the optional is set, not by what it holds.
  if (const Json* answer = find(root, "answer_version")) {
    auto v = unsigned_as<std::uint32_t>(*answer, "answer_version");
    if (!v) return std::unexpected(v.error());
    script.answer_version = *v;
  }
  if (const Json* reject = find(root, "reject")) {
    auto t = text(*reject, "reject");
    if (!t) return std::unexpected(t.error());
    script.reject = *std::move(t);
  }
  auto ready = optional_member(root, "", "ready", false, boolean);
  if (!ready) return std::unexpected(ready.error());
  script.ready = *ready;
  auto session = optional_member(root, "", "session", std::string(served_session), text);
  if (!session) return std::unexpected(session.error());
  script.session = *std::move(session);
  // optional_member deduces its result type from the fallback, hence the explicit
  // std::uint64_t{1}: a plain 1 would make it an int and not match the parser.
  auto boot_id = optional_member(root, "", "boot_id", std::uint64_t{1}, unsigned_as<std::uint64_t>);
  if (!boot_id) return std::unexpected(boot_id.error());
  script.boot_id = *boot_id;
  auto delay =
      optional_member(root, "", "handshake_delay_ms", std::uint32_t{0}, unsigned_as<std::uint32_t>);
  if (!delay) return std::unexpected(delay.error());
  script.handshake_delay = std::chrono::milliseconds(*delay);
  auto start = optional_member(root, "", "start", StartBehaviour{}, start_behaviour);
  if (!start) return std::unexpected(start.error());
  script.start = *std::move(start);
  if (const Json* steps = find(root, "steps")) {
    auto list = array(*steps, "steps");
    if (!list) return std::unexpected(list.error());
    // Steps keep their order in the array. One bad step fails the whole script, with a place such
    // as "steps[2]" counted from zero.
    for (std::size_t i = 0; i < steps->size(); ++i) {
      auto parsed = parse_step((*steps)[i], element_of("steps", i));
      if (!parsed) return std::unexpected(parsed.error());
      script.steps.push_back(*std::move(parsed));
    }
  }
  // Without "api" the ApiScript stays empty, and api_reply_for then answers any method with
  // unknown_method.
  auto api = optional_member(root, "", "api", ApiScript{}, api_script);
  if (!api) return std::unexpected(api.error());
  script.api = *std::move(api);
  return script;
}

std::expected<Script, std::string> load_script(const std::filesystem::path& path,
                                               std::string_view served_session) {
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(fmt::format("script {}: cannot be read", path.string()));
  std::ostringstream contents;
  contents << in.rdbuf();
  auto script = parse_script(contents.str(), served_session);
  // Puts the path before the place, as in `script a.json: steps[1].frame: unknown member "widht"`.
  if (!script) return std::unexpected(fmt::format("script {}: {}", path.string(), script.error()));
  return script;
}

// The order of the tests is the precedence: `reject` wins over `answer_version`, which wins over
// the accepted list. With versions {20, 18}, an offer of 18 gets {18, no error}; an offer of 19
// gets version 20 and "protocol version mismatch: expected 20, got 19".
sm::Welcome welcome_for(const Script& script, std::uint32_t offered) {
  if (script.reject) return {offered, script.reject};
  if (script.answer_version) return {*script.answer_version, std::nullopt};
  if (std::ranges::find(script.versions, offered) != script.versions.end()) {
    return {offered, std::nullopt};
  }
  const std::uint32_t expected = script.versions.front();
  return {expected,
          fmt::format("protocol version mismatch: expected {}, got {}", expected, offered)};
}

}  // namespace korvo_testing::fake_dasko

