// korvo_agent/hub/launch_steps_test_support.h — what the tests of a launch's start steps run
// against: a scripted session request API with one workspace at /w/app whose new tab's shell is
// %4 in tab 2, and one launch through it with the outcome it sent and the permits free after.
// The scripted API lives in launch_steps_test_support.cpp, so that the tests compile none of it.
//   StepsDaemon daemon;
//   daemon.answer_result("pane.current", "{}");
//   const Launched launched = launch(daemon, request);
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/launch.h"
#include "korvo_client/control_fwd.h"
#include "testing/json_line_server.h"

namespace korvo_testing {
class ScriptedApi;
}  // namespace korvo_testing

namespace korvo_agent::hub::testing_support {

class StepsDaemon {
 public:
  StepsDaemon();
  StepsDaemon(const StepsDaemon&) = delete;
  StepsDaemon& operator=(const StepsDaemon&) = delete;
  ~StepsDaemon();

  void answer(const std::string& method, korvo_testing::Reply reply);
  void answer_result(const std::string& method, const std::string& result_json);
  void answer_with(const std::string& method,
                   std::function<korvo_testing::Reply(const korvo_testing::Request&)> handler);
  korvo_client::control::ControlClient& client();

  // The method of each request, in order.
  std::vector<std::string> methods() const;
  // The params of each request for `method`.
  std::vector<std::string> lines_of(std::string_view method) const;

  // The folder pane %4 reports, and whether "pane.list" lists it at all; read on the API's
  // thread as each "pane.list" comes.
  std::string pane_cwd = "/w/app";
  bool lists_pane = true;

 private:
  std::unique_ptr<korvo_testing::ScriptedApi> api_;
};

struct Launched {
  std::optional<Outcome> outcome;
  std::size_t gate_after_reply = 0;  // permits free once the reply came
};

// `request` launched against `daemon` with a gate of one permit, which the launch holds.
Launched launch(StepsDaemon& daemon, const LaunchRequest& request,
                const LaunchTiming& timing = {});

}  // namespace korvo_agent::hub::testing_support
