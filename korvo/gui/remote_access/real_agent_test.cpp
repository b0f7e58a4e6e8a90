// The control driving the real korvo-agent, whose service commands reach a stand-in systemctl.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "korvo/gui/remote_access/control.h"
#include "korvo/gui/remote_access/test_support.h"
#include "testing/fake_systemd.h"

namespace korvo::gui::remote_access {
namespace {

using namespace std::chrono_literals;

// The unit's enable takes 3 s and turn_off comes about 1 s in, so the uninstall is asked for while
// the install is still at work. The clock is never advanced, so no poll pass takes part and the
// outcome rests on the order of the service commands.
TEST(RemoteAccessWithTheRealAgent, TurnOffDuringASlowInstallLeavesNoUnit) {
  korvo_testing::FakeSystemd systemd({.enable_seconds = 3});
  korvo_testing::ScopedEnv env({{"KORVO_AGENT_BIN", KORVO_AGENT_PATH},
                                {"KORVO_HOME", std::nullopt},
                                {"DASKO_HOME", std::nullopt}});
  auto clock = std::make_shared<test_support::ManualClock>();
  Control control(clock, [] { return true; });
  control.turn_on(false);
  std::this_thread::sleep_for(1s);
  control.turn_off();
  ASSERT_TRUE(control.wait_idle(20s));
  // The unit was started, then stopped and removed after it.
  const auto calls = systemd.take_calls();
  const auto enabled = std::find(calls.begin(), calls.end(),
                                 "--user enable --now dev.korvo.agent.service");
  ASSERT_NE(enabled, calls.end());
  // The search starts at the enable, so a disable that ran before it would not count.
  EXPECT_NE(std::find(enabled, calls.end(), "--user disable --now dev.korvo.agent.service"),
            calls.end());
  EXPECT_FALSE(std::filesystem::exists(systemd.unit()));
  EXPECT_EQ(control.snapshot().phase, ConnectorPhase::Off);
  EXPECT_EQ(control.snapshot().error, std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::remote_access
