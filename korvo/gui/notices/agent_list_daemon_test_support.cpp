/*
 * Answers agent.list on a socket in a temporary directory and starts feeds against it. set() swaps
 * the list under the mutex that the request handler also takes, so a test can change the answer
 * while a feed is running and the next request gets the whole new list.
 */
#include "korvo/gui/notices/agent_list_daemon_test_support.h"

#include <mutex>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui::testing {

namespace control = korvo_client::control;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::Request;

// Shrinks the light feed's 3 s passes to 150 ms.
constexpr control::FeedTiming kQuick{.scale = 0.05};

struct AgentDaemon::Served {
  Served()
      : server(dir.path() / "dasko.sock", [this](const Request& request) {
          // Any other method gets a null result instead of an error.
          if (request.method != "agent.list") return Reply::result(nullptr);
          std::lock_guard lock(mu);
          korvo_client::Json list = korvo_client::Json::array();
          for (const auto& [pane, status] : agents) {
            list.push_back({{"pane", pane}, {"agent", "claude"}, {"name", "ana"},
                            {"status", status}, {"cwd", "/src/web/"}});
          }
          return Reply::result({{"agents", list}});
        }) {}

  korvo_testing::TempDir dir;
  std::mutex mu;
  std::vector<std::pair<std::string, std::string>> agents;  // guarded by mu
  // Must stay the last member: its handler reads mu and agents and its socket lies in dir, so it
  // has to be built after them and destroyed before them.
  JsonLineServer server;
};

AgentDaemon::AgentDaemon() : served_(std::make_unique<Served>()) {}
AgentDaemon::~AgentDaemon() = default;

void AgentDaemon::set(std::vector<std::pair<std::string, std::string>> agents) {
  std::lock_guard lock(served_->mu);
  served_->agents = std::move(agents);
}

control::AgentFeed AgentDaemon::feed() {
  return control::AgentFeed::start(control::Endpoint(control::UnixEndpoint{socket()}), false,
                                   true, kQuick);
}

std::filesystem::path AgentDaemon::socket() const { return served_->dir.path() / "dasko.sock"; }

}  // namespace korvo::gui::testing
