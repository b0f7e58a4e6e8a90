// korvo_agent/hub/launch_steps_test_support.cpp — the scripted daemon and the launch helper of
// the start steps' tests.
#include "korvo_agent/hub/launch_steps_test_support.h"

#include <gtest/gtest.h>

#include <utility>

#include "korvo_agent/internal/semaphore.h"
#include "korvo_client/channel.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"

namespace korvo_agent::hub::testing_support {

using korvo_client::Json;
using korvo_testing::Reply;

StepsDaemon::StepsDaemon() : api_(std::make_unique<korvo_testing::ScriptedApi>()) {
  api_->answer_result("agent.list", R"({"agents":[]})");
  api_->answer_result("pane.current", R"({"pane":"%4"})");
  api_->answer_result("terminal.backend.inventory", R"({"terminals":[]})");
  api_->answer_with("pane.list", [this](const auto&) {
    Json rows = Json::array({{{"pane", "%1"}, {"tab", "1"}, {"workspace_id", "ws_8F3a-21"},
                              {"cwd", "/w/app"}}});
    if (lists_pane) {
      rows.push_back(
          {{"pane", "%4"}, {"tab", "2"}, {"workspace_id", "ws_8F3a-21"}, {"cwd", pane_cwd}});
    }
    return Reply::result(Json{{"panes", rows}});
  });
}

StepsDaemon::~StepsDaemon() = default;

void StepsDaemon::answer(const std::string& method, Reply reply) {
  api_->answer(method, std::move(reply));
}

void StepsDaemon::answer_result(const std::string& method, const std::string& result_json) {
  api_->answer_result(method, result_json);
}

void StepsDaemon::answer_with(
    const std::string& method,
    std::function<Reply(const korvo_testing::Request&)> handler) {
  api_->answer_with(method, std::move(handler));
}

korvo_client::control::ControlClient& StepsDaemon::client() { return api_->client; }

std::vector<std::string> StepsDaemon::methods() const {
  std::vector<std::string> out;
  for (const auto& line : api_->lines()) {
    out.push_back(korvo_client::parse_json(line).value()["method"]);
  }
  return out;
}

std::vector<std::string> StepsDaemon::lines_of(std::string_view method) const {
  std::vector<std::string> out;
  for (const auto& line : api_->lines()) {
    const Json request = korvo_client::parse_json(line).value();
    if (request["method"] == method) out.push_back(request["params"].dump());
  }
  return out;
}

Launched launch(StepsDaemon& daemon, const LaunchRequest& request, const LaunchTiming& timing) {
  auto gate = internal::FifoSemaphore::create(1);
  auto [tx, rx] = korvo_client::channel::bounded<Outcome>(1);
  auto permit = gate->acquire();
  EXPECT_TRUE(permit);
  launch_for_hub(daemon.client(), request, std::move(*permit),
                 LaunchReply(std::move(tx), nullptr), timing);
  Launched out;
  out.gate_after_reply = gate->available();
  if (auto got = rx.try_recv()) out.outcome = std::move(*got);
  return out;
}

}  // namespace korvo_agent::hub::testing_support
