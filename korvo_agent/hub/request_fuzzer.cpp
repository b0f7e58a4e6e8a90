// korvo_agent/hub/request_fuzzer.cpp — libFuzzer target for what a paired device sends the hub:
// the bytes of one "dasko/hub/1" stream, read, parsed, checked against the device's level and
// answered, over the in-process network as a device reaches it. The first byte picks the device:
// view, control or operate; the rest is what it writes before it finishes. Any bytes must get one
// reply or none, never a crash; and a method above the device's level must be refused and reach
// no daemon: not the gateway, the session's socket, the daemon's binary, `ssh`, `git` or `gh`
// (stand-ins that log whatever reaches them).
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/access.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/discovery.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using korvo_agent::hub::Level;
using korvo_agent::hub::testing_support::HubNet;
using korvo_agent::hub::testing_support::write_script;
using korvo_client::Json;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// What the gateway reports it allows: reading and acting methods alike.
const std::vector<std::string> kAllowed = {"agent.list",     "task.add",     "uhp.capabilities",
                                           "workspace.list", "diff.refresh", "pane.send_input"};

// The level each of the hub's own methods needs.
constexpr struct {
  std::string_view method;
  Level needs;
} kHubMethods[] = {
    {"hub.sessions", Level::Control},         {"hub.transcript", Level::Control},
    {"hub.git.show", Level::Control},         {"hub.gh.status", Level::Control},
    {"hub.gh.issues", Level::Control},        {"hub.gh.issue", Level::Control},
    {"hub.gh.pulls", Level::Control},         {"hub.gh.pull", Level::Control},
    {"hub.gh.pull_draft", Level::Control},    {"hub.run", Level::Operate},
    {"hub.folders", Level::Operate},          {"hub.agents", Level::Operate},
    {"hub.gh.pull_create", Level::Operate},   {"hub.gh.issue_comment", Level::Operate},
    {"hub.gh.pull_comment", Level::Operate},
};

// Whether a device at `level` may have `method` answered.
bool permitted(Level level, const std::string& method) {
  if (method == "hub.machines" || method == "hub.watch" || method.starts_with("hub.push.")) {
    return true;
  }
  for (const auto& m : kHubMethods) {
    if (m.method == method) return level >= m.needs;
  }
  if (method.starts_with("hub.gh.")) return false;
  for (const auto& name : korvo_agent::hub::effective_methods(level, kAllowed)) {
    if (name == method) return true;
  }
  return false;
}

// The method of the request line in `bytes`, when it reads as a request object.
std::optional<std::string> method_of(std::string_view bytes) {
  const std::string_view line = bytes.substr(0, bytes.find('\n'));
  auto request = korvo_client::parse_json(korvo_client::internal::trim_white_space(line));
  if (!request || !request->is_object()) return std::nullopt;
  const auto it = request->find("method");
  if (it == request->end() || !it->is_string()) return std::string();
  return it->get<std::string>();
}

std::uintmax_t size_of(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// A hub serving a device at each level, its gateway allowing kAllowed, the session's socket
// answering, a saved machine reached over `ssh`, and a PATH that holds only the stand-ins.
struct Hub {
  korvo_testing::TempDir dir;
  fs::path bin = dir.path() / "bin";
  fs::path log = dir.path() / "programs.log";
  korvo_testing::ScopedEnv env{{"HOME", (dir.path() / "home").string()},
                               {"PATH", bin.string()}};
  HubNet net{{{"phone", Level::View}, {"tablet", Level::Control}, {"laptop", Level::Operate}}};
  JsonLineServer gateway{[](const auto&) { return Reply::result("from gateway"); }};
  JsonLineServer socket{korvo_client::discovery::api_socket_path_for(std::nullopt),
                        [](const auto&) { return Reply::result("from socket"); }};

  Hub() {
    fs::create_directories(bin);
    fs::create_directories(dir.path() / "home");
    const std::string logs = "echo \"$0 $*\" >> '" + log.string() + "'; exit 1";
    for (const char* program : {"git", "gh"}) write_script(bin / program, logs);
    net.write_ssh(logs);
    net.save_machines(korvo_client::parse_json(
                          R"([{"id": "beta", "destination": "beta.example",
                               "remote_binary": "/opt/dasko", "enabled": true}])")
                          .value());
    net.gateway_up(gateway, kAllowed);
  }

  // What every stand-in has taken so far.
  std::array<std::uintmax_t, 4> reached() const {
    return {gateway.lines().size(), socket.lines().size(), size_of(net.daemon_calls()),
            size_of(log)};
  }
};

Hub& hub() {
  static Hub h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr Level kLevels[] = {Level::View, Level::Control, Level::Operate};
  const std::size_t device = data[0] % 3;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Hub& h = hub();
  const auto before = h.reached();
  const std::string reply = h.net.ask(device, bytes);
  const auto method = method_of(bytes);
  if (method && permitted(kLevels[device], *method)) return 0;
  // Refused: one error line, or nothing, and no daemon heard of it.
  if (!reply.empty()) {
    auto answer = korvo_client::parse_json(reply);
    require(answer && answer->is_object() && answer->contains("error") &&
            !answer->contains("result"));
  }
  require(h.reached() == before);
  return 0;
}
