// korvo/gui/appearances/machine_themes_test.cpp — the view opened for a machine: its themes are
// listed over the machine's SSH target (the stand-in ssh, whose remote commands run the fake
// daemon here), every five seconds at most, where this computer's daemon is asked every second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "korvo/gui/appearances/appearances_test_support.h"
#include "korvo/gui/appearances/appearances_view.h"
#include "testing/fake_daemon_fixture.h"
#include "testing/scoped_env.h"

namespace korvo::gui::appearances {
namespace {

using namespace std::chrono_literals;
namespace control = korvo_client::control;

TEST(MachineThemes, TheIntervalFollowsTheTarget) {
  EXPECT_EQ(theme_list_interval_for(control::Endpoint(control::UnixEndpoint{"/run/dasko.sock"})),
            kThemeListInterval);
  EXPECT_EQ(theme_list_interval_for(control::Endpoint(
                control::SshEndpoint{korvo_client::transport::SshTarget{"box", "dasko", "work"}})),
            kMachineThemeListInterval);
}

TEST(MachineThemes, ListedThroughSshAtOnceThenEveryFiveSeconds) {
  korvo_testing::FakeDaemonFixture fake("work");
  fake.script(R"({"api": {"default": {"result": {}}, "replies": {"theme.list": {"result":
      {"themes": [{"id": "noir", "appearance": "dark", "active": true}]}}}}})");
  ASSERT_EQ(
      std::system(("'" + std::string(FAKE_DASKO_PATH) + "' --session work server start").c_str()),
      0);
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", FAKE_SSH_PATH}});
  const control::Endpoint box(
      control::SshEndpoint{korvo_client::transport::SshTarget{"box", FAKE_DASKO_PATH, "work"}});
  testing::ViewFixture f({}, {}, /*with_daemon=*/false);
  f.view->daemon_target.emplace(box);
  f.view->theme_list_interval = theme_list_interval_for(box);
  const auto lists = [&] {
    std::size_t n = 0;
    for (const auto& line : fake.log_lines_starting("api ")) {
      if (line.find(R"("method":"theme.list")") != std::string::npos) ++n;
    }
    return n;
  };

  ASSERT_TRUE(f.refresh_until([&] { return !f.view->daemon_themes.empty(); }));
  EXPECT_EQ(f.view->active_theme, "noir");
  EXPECT_EQ(lists(), 1u);
  for (int step = 0; step < 49; ++step) {  // 4.9 s
    f.clock.advance(100ms);
    ASSERT_TRUE(f.refresh_and_settle());
  }
  EXPECT_EQ(lists(), 1u);
  f.clock.advance(100ms);
  EXPECT_TRUE(f.refresh_until([&] { return lists() == 2u; }));
}

}  // namespace
}  // namespace korvo::gui::appearances
