// The stand-in daemon of the Mission Control window tests (mission_test_support.h), compiled apart
// from their window so that neither file compiles both the JSON header and the window's headers.
#include "korvo/gui/mission/mission_test_support.h"

#include <set>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {
namespace {

using korvo_testing::Reply;
using korvo_testing::Request;

}  // namespace

AgentsDaemon::AgentsDaemon(const std::filesystem::path& socket)
    : server_(std::make_unique<korvo_testing::JsonLineServer>(
          socket, [this](const Request& r) { return answer(r); })) {}

AgentsDaemon::~AgentsDaemon() = default;

std::vector<std::string> AgentsDaemon::log() const {
  std::scoped_lock lock(mu_);
  return log_;
}

Reply AgentsDaemon::answer(const Request& r) {
  static const std::set<std::string> kLogged = {"agent.keys",     "agent.fork",   "agent.prompt",
                                                "agent.sessions", "agent.resume", "pane.close"};
  std::scoped_lock lock(mu_);
  if (kLogged.contains(r.method)) log_.push_back(r.method + " " + r.params.dump());
  if (r.method == "mission.snapshot" || r.method == "mission.refresh") return Reply::silence();
  if (r.method == "agent.sessions") {
    return Reply::result(korvo_client::parse_json(R"({"sessions":[
        {"agent":"claude","cwd":"/src/korvo","session_id":"s-open"},
        {"agent":"claude","cwd":"/src/korvo/","session_id":"s1"},
        {"agent":"claude","cwd":"/src/korvo","session_id":"s2"}]})")
                             .value());
  }
  return Reply::result(korvo_client::Json::object());
}

}  // namespace korvo::gui::testing
