// korvo/gui/settings/remote_access_section_test.cpp — REMOTE ACCESS and P2P IDENTITY on a real
// window whose remote access is a recorder: the switch with and without korvo-agent and while the
// service starts, the status words with their buttons and advice, the linger and restart lines,
// and the identity rows with what they put on the clipboard.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_service.h"
#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/stub_dasko.h"

namespace korvo::gui {
namespace {

using korvo_client::agent_service::AgentStatus;
using remote_access::ConnectorPhase;
using testing::SettingsPageWindow;
using Jobs = std::vector<std::string>;

TEST(RemoteAccessSection, WithoutTheAgentTheSwitchRefusesAndSaysSoUnderItAndBelow) {
  korvo_testing::ScopedEnv env(
      {{"KORVO_AGENT_BIN", std::nullopt}, {"DASKO_BIN", std::nullopt}, {"PATH", "/usr/bin:/bin"}});
  SettingsPageWindow s;
  s.open();
  EXPECT_EQ(s.text("korvo-remote-agent-missing"), "korvo-agent is not installed next to korvo.");
  s.click("korvo-remote-access-toggle");
  EXPECT_EQ(s.text("korvo-settings-status"), "korvo-agent is not installed next to korvo.");
  EXPECT_TRUE(s.access->jobs.empty());
  EXPECT_EQ(s.jq(".connector // false"), "false");
}

// A service on its way up is on: the click stops it rather than starting it again.
TEST(RemoteAccessSection, AClickWhileStartingTurnsItOff) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  SettingsPageWindow s;
  s.access->snapshot.phase = ConnectorPhase::Starting;
  s.open();
  s.tick();
  EXPECT_EQ(s.text("korvo-remote-starting"), "Starting…");
  s.click("korvo-remote-access-toggle");
  EXPECT_EQ(s.access->jobs, Jobs{"stop"});
  EXPECT_EQ(s.text("korvo-settings-status"), "Remote access off.");
  EXPECT_EQ(s.jq(".connector // false"), "false");
  EXPECT_FALSE(s.shows("korvo-remote-starting"));
}

TEST(RemoteAccessSection, TheStatusWordsWithTheirButtonsAndAdvice) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  const struct {
    const char* name;
    bool up;
    std::optional<std::string> error;
    const char* word;
    bool accent_dot;
    bool start;
    const char* advice;  // a part of it; nullptr: none
  } kCases[] = {
      {"up", true, std::nullopt, "Running", true, false, nullptr},
      {"up with an error", true, "gateway hiccup", "Running", true, false, nullptr},
      {"no daemon binary", false, "spawn: could not find the `dasko` binary on PATH",
       "Dasko not found", false, false, "(or set DASKO_BIN)"},
      {"daemon down", false, "connection refused", "Waiting for Dasko", false, true,
       "The Dasko server isn't running"},
  };
  SettingsPageWindow s;
  s.open();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AgentStatus status = testing::running_status();
    status.up = c.up;
    status.error = c.error;
    s.serve(status);
    EXPECT_EQ(s.text("korvo-remote-status"), c.word);
    EXPECT_EQ(s.w.style_of("korvo-remote-status-dot")->background.color,
              style::to_hsla(c.accent_dot ? s.w.view->theme.accent : s.w.view->theme.muted));
    EXPECT_EQ(s.shows("korvo-start-dasko"), c.start);
    EXPECT_EQ(s.shows("korvo-remote-advice"), c.advice != nullptr);
    if (c.advice) {
      EXPECT_TRUE(s.text("korvo-remote-advice").contains(c.advice))
          << s.text("korvo-remote-advice");
      EXPECT_EQ(s.text("korvo-remote-advice-error"), *c.error);
    }
  }
  s.click("korvo-start-dasko");
  s.click("korvo-restart-service");
  EXPECT_EQ(s.access->jobs, (Jobs{"retry", "restart"}));
  EXPECT_EQ(s.text("korvo-settings-status"), "Restarting the service…");
}

TEST(RemoteAccessSection, LingerRestartAndIdentityLines) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  korvo_testing::CapturedLog log(spdlog::level::trace);
  SettingsPageWindow s;
  const auto desktop = s.record_desktop();
  s.open();
  AgentStatus status = testing::running_status();
  s.serve(status);
  EXPECT_FALSE(s.shows("korvo-remote-linger")) << "linger unknown";
  EXPECT_FALSE(s.shows("korvo-remote-restarting"));

  status.linger = false;
  status.restart_needed = true;
  s.serve(status);
  EXPECT_TRUE(s.text("korvo-remote-linger").contains("This service stops when you log out."));
  EXPECT_EQ(s.text("korvo-remote-restarting"),
            "Updated. Restarting the service to use the new version…");
  s.click("korvo-copy-linger");
  s.click("korvo-copy-endpoint");
  s.click("korvo-copy-ticket");
  EXPECT_EQ(desktop->clipboard, (Jobs{"loginctl enable-linger", "e1d2c3b4a5", "endpointabc"}));
  EXPECT_EQ(s.text("korvo-settings-status"), "Copied Ticket.");
  EXPECT_EQ(log.count("endpointabc"), 0u) << "the ticket is never logged";
}

}  // namespace
}  // namespace korvo::gui
