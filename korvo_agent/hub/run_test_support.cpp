// korvo_agent/hub/run_test_support.cpp — the scripted request API and request lines of the
// "hub.run" tests.
#include "korvo_agent/hub/run_test_support.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "korvo_client/discovery.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub::testing_support {

using namespace std::chrono_literals;
using korvo_testing::Reply;

LaunchDaemon::LaunchDaemon()
    : socket(korvo_client::discovery::api_socket_path_for(std::nullopt),
             [this](const korvo_testing::Request& r) { return answer(r); }) {}

Reply LaunchDaemon::answer(const korvo_testing::Request& r) {
  if (r.method == "agent.list") return Reply::result(Json{{"agents", Json::array()}});
  if (r.method == "pane.current") return Reply::result(Json{{"pane", "%4"}});
  if (r.method == "terminal.backend.inventory") return Reply::result(Json{{"terminals", Json::array()}});
  if (r.method == "pane.list") {
    return Reply::result(Json{{"panes", Json::array({{{"pane", "%4"}, {"tab", "2"}, {"cwd", "/w/app"}}})}});
  }
  if (r.method == "agent.start") {
    std::this_thread::sleep_for(std::chrono::milliseconds(start_delay_ms.load()));
    for (int i = 0; hold.load() && i < 1000; ++i) std::this_thread::sleep_for(10ms);
    if (!meet_dir.empty()) {
      korvo_testing::write_file(meet_dir / "local", "");
      for (int i = 0; !fs::exists(meet_dir / "remote") && i < 500; ++i) {
        std::this_thread::sleep_for(10ms);
      }
      met = fs::exists(meet_dir / "remote");
    }
    if (start_failures.fetch_sub(1) > 0) return Reply::error("spawn_failed", "no such agent");
  }
  return Reply::result(nullptr);
}

std::vector<std::string> LaunchDaemon::methods() const {
  std::vector<std::string> out;
  for (const auto& line : socket.lines()) {
    out.push_back(korvo_client::parse_json(line).value()["method"]);
  }
  return out;
}

std::size_t LaunchDaemon::count(std::string_view method) const {
  const auto all = methods();
  return static_cast<std::size_t>(std::count(all.begin(), all.end(), method));
}

std::string run_line(const Json& params, int id, std::string_view machine) {
  Json request = {{"id", id}, {"method", "hub.run"}, {"params", params}};
  if (!machine.empty()) request["machine"] = machine;
  return request.dump();
}

std::future<std::string> ask_aside(const HubNet& net, std::string line) {
  return std::async(std::launch::async, [&net, line = std::move(line)] { return net.ask(0, line); });
}

std::future<Outcome> operate_aside(std::function<Outcome()> call) {
  return std::async(std::launch::async, std::move(call));
}

const Json kClaudeRun = {{"agent", "claude"}, {"path", "/w/app"}, {"workspace_id", "ws_8F3a-21"}};
const std::string kStarted =
    R"({"id":1,"result":{"started":true,"name":"phone-claude-8f3a21","pane":"%4","prompt":"none"}})"
    "\n";

}  // namespace korvo_agent::hub::testing_support
