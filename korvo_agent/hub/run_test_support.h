// korvo_agent/hub/run_test_support.h — what the tests of "hub.run" share: a session request API
// that launches agents as the daemon would, with knobs for slow, failing and held starts, and the
// request lines and replies of a plain launch. Compiled once in run_test_support.cpp.
//   HubNet net({{"phone", Level::Operate}});
//   LaunchDaemon daemon;
//   EXPECT_EQ(net.ask(0, run_line(kClaudeRun)), kStarted);
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/reply.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "testing/json_line_server.h"

namespace korvo_agent::hub::testing_support {

// The session's request API: a workspace at /w/app whose new tab's shell is %4. `agent.start`
// takes `start_delay`, fails while `start_failures` is above zero, and waits while `hold` is set.
struct LaunchDaemon {
  LaunchDaemon();

  std::atomic<int> start_delay_ms{0};
  std::atomic<int> start_failures{0};
  std::atomic<bool> hold{false};
  // Set: "agent.start" leaves the file "local" here and waits up to 5 s for "remote" to appear.
  fs::path meet_dir;
  std::atomic<bool> met{false};
  korvo_testing::JsonLineServer socket;

  korvo_testing::Reply answer(const korvo_testing::Request& r);
  std::vector<std::string> methods() const;
  std::size_t count(std::string_view method) const;
};

// The request line of "hub.run" with `params`, for `machine` when not empty.
std::string run_line(const Json& params, int id = 1, std::string_view machine = "");

// `line` asked by device 0 on a thread of its own, and a hub call the same way. Each call goes
// through one of these two rather than std::async of its own lambda, which would instantiate the
// whole future machinery again for every call.
std::future<std::string> ask_aside(const HubNet& net, std::string line);
std::future<Outcome> operate_aside(std::function<Outcome()> call);

// A launch of claude in the workspace at /w/app, and the reply the phone gets for it.
extern const Json kClaudeRun;
extern const std::string kStarted;

}  // namespace korvo_agent::hub::testing_support
