// korvo/gui/settings/remote_access_section_test.cpp — REMOTE ACCESS and P2P IDENTITY on a real
// window whose remote access is a recorder: the switch with and without korvo-agent and while the
// service starts, the status words with their buttons and advice, the pairing card, the paired
// devices, the linger and restart lines, and the copy rows with what they put on the clipboard.
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_service.h"
#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/shell_output.h"
#include "testing/stub_dasko.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_client::agent_service::AgentDevice;
using korvo_client::agent_service::AgentStatus;
using korvo_client::agent_service::Level;
using korvo_client::agent_service::NewCode;
using remote_access::ConnectorPhase;
using testing::SettingsPageWindow;
using Jobs = std::vector<std::string>;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The recorder answers `status` while running; a tick hands it to the window.
void serve(SettingsPageWindow& s, const AgentStatus& status) {
  s.access->snapshot.phase = ConnectorPhase::Running;
  s.access->snapshot.status = status;
  s.tick();
}

// The window's desktop as a recorder of what is copied.
std::shared_ptr<testing::RecordingDesktop> record_desktop(SettingsPageWindow& s) {
  auto desktop = std::make_shared<testing::RecordingDesktop>();
  s.w.view->desktop = desktop;
  return desktop;
}

AgentStatus up_status() {
  AgentStatus status;
  status.up = true;
  status.endpoint_id = "e1d2c3b4a5";
  status.ticket = "endpointabc";
  return status;
}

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
    AgentStatus status = up_status();
    status.up = c.up;
    status.error = c.error;
    serve(s, status);
    EXPECT_EQ(s.text("korvo-remote-status"), c.word);
    EXPECT_EQ(s.w.style_of("korvo-remote-status-dot")->background.color,
              style::to_hsla(c.accent_dot ? s.w.view->theme.accent : s.w.view->theme.muted));
    EXPECT_EQ(s.shows("korvo-start-dasko"), c.start);
    EXPECT_EQ(s.shows("korvo-remote-advice"), c.advice != nullptr);
    if (c.advice) {
      EXPECT_TRUE(contains(s.text("korvo-remote-advice"), c.advice))
          << s.text("korvo-remote-advice");
      EXPECT_EQ(s.text("korvo-remote-advice-error"), *c.error);
    }
  }
  s.click("korvo-start-dasko");
  s.click("korvo-restart-service");
  EXPECT_EQ(s.access->jobs, (Jobs{"retry", "restart"}));
  EXPECT_EQ(s.text("korvo-settings-status"), "Restarting the service…");
}

TEST(RemoteAccessSection, ThePairingCardCopiesCountsDownAndAsksForTheBoxsLevel) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  korvo_testing::CapturedLog log(spdlog::level::trace);
  SettingsPageWindow s;
  const auto desktop = record_desktop(s);
  s.open();
  serve(s, up_status());
  EXPECT_EQ(s.text("korvo-add-device"), "Add device");
  EXPECT_FALSE(s.shows("korvo-pairing-card"));
  s.click("korvo-add-device");
  EXPECT_EQ(s.access->jobs, Jobs{"new_code control"});

  s.access->snapshot.pairing_code = NewCode{"K7P2-Q9", "korvo://pair/abc", 1, Level::Control};
  s.tick();
  ASSERT_TRUE(s.shows("korvo-pairing-card"));
  EXPECT_EQ(s.text("korvo-add-device"), "New code");
  EXPECT_EQ(s.text("korvo-pairing-expiry"), "Expires in 0:00") << "its expiry has passed";
  EXPECT_TRUE(contains(s.text("korvo-pairing-text"), "The device will be: Control."))
      << s.text("korvo-pairing-text");

  s.click("korvo-copy-code");
  EXPECT_EQ(s.text("korvo-settings-status"), "Copied code.");
  s.click("korvo-copy-link");
  EXPECT_EQ(s.text("korvo-settings-status"), "Copied link.");
  EXPECT_EQ(desktop->clipboard, (Jobs{"K7P2-Q9", "korvo://pair/abc"}));

  s.access->jobs.clear();
  s.click("korvo-pairing-operate");
  EXPECT_EQ(s.access->jobs, Jobs{"new_code operate"}) << "the box asks for a code that matches it";
  s.click("korvo-add-device");
  EXPECT_EQ(s.access->jobs, (Jobs{"new_code operate", "new_code operate"}));
  s.access->snapshot.minting = true;
  s.tick();
  EXPECT_EQ(s.text("korvo-add-device"), "Adding…");
  s.click("korvo-pairing-operate");
  EXPECT_EQ(s.access->jobs.size(), 2u) << "nothing while a code is being made";
  EXPECT_TRUE(s.w.view->pages.get<settings_page::SettingsWindow>().pairing_operate);

  s.access->snapshot.minting = false;
  s.tick();
  s.click("korvo-pairing-done");
  EXPECT_EQ(s.access->jobs.back(), "clear_code");
  s.tick();
  EXPECT_FALSE(s.shows("korvo-pairing-card"));
  EXPECT_FALSE(s.w.view->pages.get<settings_page::SettingsWindow>().pairing_operate);
  EXPECT_EQ(log.count("K7P2-Q9"), 0u) << "the code is never logged";
  EXPECT_EQ(log.count("korvo://pair/abc"), 0u) << "nor its link";
}

TEST(RemoteAccessSection, PairedDevicesByNameLevelAndWhatStrictLeaves) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  SettingsPageWindow s;
  s.open();
  AgentStatus status = up_status();
  serve(s, status);
  EXPECT_TRUE(contains(s.text("korvo-paired-devices"), "No devices yet. Add one to get a code."));

  status.devices = {AgentDevice{"abcdefghijkl", "", 0, Level::Operate},
                    AgentDevice{"abc", "", 0, Level::View},
                    AgentDevice{"p1", "Pixel", 1763158380, Level::Control}};
  serve(s, status);
  const struct {
    const char* name;
    const char* level;
  } kRows[] = {
      {"Device abcdefgh", "Can start work"}, {"Device abc", "View only"}, {"Pixel", "Control"}};
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.text(fmt::format("korvo-device-name-{}", i)), kRows[i].name);
    EXPECT_EQ(s.text(fmt::format("korvo-device-level-{}", i)), kRows[i].level);
  }
  EXPECT_EQ(s.w.style_of("korvo-device-level-0")->text.color,
            style::to_hsla(s.w.view->theme.alert));
  EXPECT_TRUE(contains(s.text("korvo-device-2"), "· Paired Nov 14"));
  EXPECT_FALSE(contains(s.text("korvo-device-0"), "Paired"));
  EXPECT_TRUE(s.shows("korvo-devices-note"));

  // Only lower levels act; Unpair acts at once.
  for (const char* segment :
       {"korvo-limit-1-View", "korvo-limit-1-Control", "korvo-limit-2-Operate",
        "korvo-limit-2-Control", "korvo-limit-0-View"}) {
    s.click(segment);
  }
  s.click("korvo-revoke-1");
  EXPECT_EQ(s.access->jobs, (Jobs{"lower abcdefghijkl view", "revoke abc"}));

  status.strict = true;
  serve(s, status);
  EXPECT_TRUE(s.shows("korvo-device-2")) << "the rows stay";
  for (const char* gone :
       {"korvo-add-device", "korvo-limit-0-View", "korvo-revoke-0", "korvo-devices-note"}) {
    EXPECT_FALSE(s.shows(gone)) << gone;
  }
}

TEST(RemoteAccessSection, LingerRestartAndIdentityLines) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  korvo_testing::CapturedLog log(spdlog::level::trace);
  SettingsPageWindow s;
  const auto desktop = record_desktop(s);
  s.open();
  AgentStatus status = up_status();
  serve(s, status);
  EXPECT_FALSE(s.shows("korvo-remote-linger")) << "linger unknown";
  EXPECT_FALSE(s.shows("korvo-remote-restarting"));

  status.linger = false;
  status.restart_needed = true;
  serve(s, status);
  EXPECT_TRUE(contains(s.text("korvo-remote-linger"), "This service stops when you log out."));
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
