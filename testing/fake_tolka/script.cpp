// testing/fake_tolka/script.cpp — reading a script, and the demo agent's answers.
#include "testing/fake_tolka/script.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "korvo_client/json.h"
#include "korvo_client/tolka/wire.h"

namespace korvo_testing::fake_tolka {
namespace {

using korvo_client::Json;
namespace wire = korvo_client::tolka::wire;

using Parsed = std::expected<Step, std::string>;

// An indent of -1 keeps the text on one line, and bytes that are not valid UTF-8 are replaced,
// where the default handler would throw.
std::string compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Any JSON value is accepted, null included. The in_place_type names the Json alternative
// outright, so that the choice is not left to a conversion.
Parsed result_step(const Json& value) {
  return step::Write{wire::reply(wire::Reply(std::in_place_type<Json>, value))};
}

Parsed error_step(const Json& value) {
  // The order matters: a const Json must not be indexed by a key it lacks, so contains() comes
  // before each lookup. Members beside these two are ignored.
  if (!value.is_object() || !value.contains("code") || !value["code"].is_string() ||
      !value.contains("message") || !value["message"].is_string()) {
    return std::unexpected(std::string(R"("error" is {"code": text, "message": text})"));
  }
  const wire::WireError refusal(value["code"].get<std::string>(),
                                value["message"].get<std::string>());
  return step::Write{wire::reply(wire::Reply(refusal))};
}

// Reads a count for "times", "pause_ms" and a close's "code"; `name` only serves the message. The
// JSON parser stores a whole number without a sign as unsigned, so -1, 2.0 and "2" are all refused
// here.
std::expected<std::uint64_t, std::string> count_of(const Json& value, std::string_view name) {
  if (!value.is_number_unsigned()) {
    return std::unexpected(fmt::format("\"{}\" is a whole number, 0 or more", name));
  }
  return value.get<std::uint64_t>();
}

// Builds the whole repeated text in memory as one Write. A missing "times" means 1, and a "times"
// of 0 gives a write of no bytes.
Parsed raw_step(const Json& object) {
  const Json& text = object["raw"];
  if (!text.is_string()) return std::unexpected(std::string(R"("raw" is a text)"));
  std::uint64_t times = 1;
  if (object.contains("times")) {
    auto count = count_of(object["times"], "times");
    if (!count) return std::unexpected(count.error());
    times = *count;
  }
  const std::string& piece = text.get_ref<const std::string&>();
  // Dividing the limit avoids the overflow that piece.size() * times could have, and the empty
  // check avoids a division by zero. With a 3-byte piece, 67108864 / 3 is 22369621, so that many
  // repeats pass and one more is refused.
  if (!piece.empty() && times > kMaxWriteBytes / piece.size()) {
    return std::unexpected(fmt::format("a write of more than {} bytes", kMaxWriteBytes));
  }
  std::string bytes;
  bytes.reserve(piece.size() * times);
  for (std::uint64_t i = 0; i < times; ++i) bytes += piece;
  return step::Write{std::move(bytes)};
}

// A wrong shape gets the message about the whole object, while a "code" that is present but no
// count gets the message of count_of(). The code's upper range is not checked here.
Parsed close_step(const Json& value) {
  if (!value.is_object() || !value.contains("code") || !value.contains("reason") ||
      !value["reason"].is_string()) {
    return std::unexpected(std::string(R"("close" is {"code": n, "reason": text})"));
  }
  auto code = count_of(value["code"], "code");
  if (!code) return std::unexpected(code.error());
  return step::Close{*code, value["reason"].get<std::string>()};
}

// One step object: a single member, except that "raw" may have "times" beside it.
Parsed parse_step(const Json& object) {
  if (!object.is_object()) return std::unexpected(std::string("a step is an object"));
  // "raw" is looked for first because it is the one step that may have two members, which the size
  // check below would refuse. A "times" without "raw" falls through and is refused as an unknown
  // member.
  if (object.contains("raw")) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (it.key() != "raw" && it.key() != "times") {
        return std::unexpected(fmt::format("unknown member \"{}\" beside \"raw\"", it.key()));
      }
    }
    return raw_step(object);
  }
  // This also refuses an empty object, so begin() below is sure to point at a member, and it is
  // the only one.
  if (object.size() != 1) return std::unexpected(std::string("a step has one member"));
  const std::string& key = object.begin().key();
  const Json& value = object.begin().value();
  if (key == "result") return result_step(value);
  if (key == "error") return error_step(value);
  // Line feeds inside JSON texts are written escaped, so the one added here is the only one in the
  // bytes and a reader gets exactly one line.
  if (key == "line") return step::Write{compact(value) + "\n"};
  if (key == "pause_ms") {
    auto ms = count_of(value, "pause_ms");
    if (!ms) return std::unexpected(ms.error());
    // Checked while the count is still unsigned, so what passes fits the signed count of
    // milliseconds. The longest pause is 2147483647 ms, a little under 25 days.
    if (*ms > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return std::unexpected(std::string(R"("pause_ms" is too long)"));
    }
    return step::Pause{std::chrono::milliseconds(*ms)};
  }
  if (key == "stall") {
    // The comparison is with the JSON value true, so false, 1 and "true" are refused.
    if (value != Json(true)) return std::unexpected(std::string(R"("stall" is true)"));
    return step::Stall{};
  }
  if (key == "close") return close_step(value);
  return std::unexpected(fmt::format("unknown step member \"{}\"", key));
}

// Turns one method's member into its steps. The first fault ends the reading, and the steps
// gathered so far are dropped with it.
std::expected<Reply, std::string> parse_reply(std::string_view method, const Json& value) {
  // Puts the place before the reason: an empty `where` gives "health: …" for a fault in the reply
  // itself, and ".steps[1]" gives "health.steps[1]: …" for one in a list.
  const auto fail = [&](std::string_view where, const std::string& why) {
    return std::unexpected(fmt::format("{}{}: {}", method, where, why));
  };
  if (!value.is_object() || value.size() != 1) {
    return fail("", R"(a reply is {"result": …}, {"error": …} or {"steps": […]})");
  }
  const std::string& key = value.begin().key();
  const Json& inner = value.begin().value();
  // The short forms have the same shape as a step, so the whole object, not `inner`, goes to
  // parse_step() and becomes a reply of one step.
  if (key == "result" || key == "error") {
    auto step = parse_step(value);
    if (!step) return fail("", step.error());
    return Reply{{std::move(*step)}};
  }
  if (key != "steps") return fail("", fmt::format("unknown member \"{}\"", key));
  // An empty list passes and gives a reply without steps.
  if (!inner.is_array()) return fail(".steps", "a list of steps");
  Reply reply;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    auto step = parse_step(inner[i]);
    if (!step) return fail(fmt::format(".steps[{}]", i), step.error());
    reply.steps.push_back(std::move(*step));
  }
  return reply;
}

// The demo agent, in the script's own form.
constexpr std::string_view kDemo = R"({
  "health": {"result": {"name": "tolka", "kind": "daemon", "version": "0.0.0-fake", "api": 3,
                        "allowed": true, "nickname": "fake tolka"}},
  "sessions": {"result": {"sessions": [
      {"id": "1", "title": "Getting started", "status": "idle"}]}},
  "sessions.create": {"result": {"id": "2", "title": "New session", "status": "idle"}},
  "transcript": {"result": {
      "items": [
        {"id": 1, "role": "user", "text": "Hello", "tools": []},
        {"id": 2, "role": "assistant", "tools": [],
         "text": "Hello! I am a stand-in agent; I answer every method the same way."}],
      "more": false,
      "conversation": {"id": "1", "name": "Getting started", "role": "primary",
                       "status": "idle"}}},
  "message": {"result": {"ok": true}},
  "abort": {"result": {}},
  "work": {"result": {"open": [{"id": 1, "title": "Answer the tests", "state": "doing"}],
                      "closed": []}},
  "about": {"result": {"name": "fake tolka", "hostname": "localhost", "platform": "linux",
                       "version": "0.0.0-fake",
                       "agents": [{"id": "main", "name": "Fake", "role": "primary",
                                   "summary": "Answers from a script."}]}},
  "agents": {"result": {"agents": [
      {"id": "main", "name": "Fake", "role": "primary", "status": "idle"}]}},
  "routines": {"result": {"routines": []}},
  "watch": {"steps": [
      {"line": {"event": {"type": "snapshot", "more": false,
                          "items": [
                            {"id": 1, "role": "user", "text": "Hello", "tools": []},
                            {"id": 2, "role": "assistant", "tools": [],
                             "text": "Hello! I am a stand-in agent; I answer every method the same way."}],
                          "conversation": {"id": "1", "name": "Getting started",
                                           "role": "primary", "status": "idle"}}}},
      {"line": {"event": {"type": "ping"}}},
      {"stall": true}]}
})";

}  // namespace

// All or nothing: the first method with a fault refuses the whole script, with the reason
// parse_reply() made. An empty object is a valid script that names no methods.
std::expected<Script, std::string> parse_script(std::string_view json_text) {
  auto json = korvo_client::parse_json(json_text);
  if (!json) return std::unexpected(json.error());
  if (!json->is_object()) return std::unexpected(std::string("a script is an object of methods"));
  Script script;
  for (auto it = json->begin(); it != json->end(); ++it) {
    auto reply = parse_reply(it.key(), it.value());
    if (!reply) return std::unexpected(reply.error());
    script.methods.insert_or_assign(it.key(), std::move(*reply));
  }
  return script;
}

// Both kinds of failure carry the path, and a fault in the text keeps its own place after it, as
// in "script a.json: watch.steps[1]: …".
std::expected<Script, std::string> load_script(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(fmt::format("script {}: cannot be read", path.string()));
  std::ostringstream text;
  text << in.rdbuf();
  auto script = parse_script(text.str());
  if (!script) return std::unexpected(fmt::format("script {}: {}", path.string(), script.error()));
  return script;
}

// Parses the text anew on each call, through the same reader as a test's script. value() throws if
// kDemo does not parse, so a mistake made while editing it shows at the first call.
Script demo_script() { return parse_script(kDemo).value(); }

}  // namespace korvo_testing::fake_tolka
