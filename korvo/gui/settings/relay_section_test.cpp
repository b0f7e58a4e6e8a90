// korvo/gui/settings/relay_section_test.cpp — P2P RELAY on a real window: what its rows show for
// the saved relays and secret (never the secret itself), editing a row in its focused input with
// Enter and Escape, a refused list in the error colour, and Reset with the restart it asks for.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/captured_log.h"
#include "testing/stub_dasko.h"

namespace korvo::gui {
namespace {

using remote_access::ConnectorPhase;
using settings_page::RelayField;
using settings_page::SettingsEditing;
using settings_page::SettingsWindow;
using testing::SettingsPageWindow;
using Jobs = std::vector<std::string>;

std::string sixteen_bullets() {
  std::string out;
  for (int i = 0; i < 16; ++i) out += "•";
  return out;
}

// An open page with remote access running, so that the relay section shows.
void open_running(SettingsPageWindow& s) {
  s.access->snapshot.phase = ConnectorPhase::Running;
  s.open();
  s.tick();
}

TEST(RelaySection, TheRowsShowTheRelaysAndSixteenBulletsForAnySecret) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  const struct {
    const char* name;
    std::vector<std::string> urls;
    std::optional<std::string> secret;
    const char* urls_shown;
    std::string secret_shown;
    bool reset;
  } kCases[] = {
      {"nothing", {}, std::nullopt, "None (no relay is built in)", "Not set", false},
      {"a short secret", {}, "abc", "None (no relay is built in)", sixteen_bullets(), true},
      {"two relays",
       {"https://r1.example", "http://r2.example"},
       std::nullopt,
       "https://r1.example, http://r2.example",
       "Not set",
       true},
  };
  SettingsPageWindow s;
  open_running(s);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    s.w.view->settings.relay.url = c.urls;
    s.w.view->settings.relay.secret = c.secret;
    s.w.redraw();
    EXPECT_EQ(s.text("korvo-relay-url-value"), c.urls_shown);
    EXPECT_EQ(s.text("korvo-relay-secret-value"), c.secret_shown);
    EXPECT_EQ(s.shows("korvo-relay-clear"), c.reset);
    EXPECT_FALSE(s.text("korvo-settings-relay").find("abc") != std::string::npos)
        << "the secret is never drawn";
  }
  s.click("korvo-relay-url");
  EXPECT_FALSE(s.shows("korvo-relay-clear")) << "no Reset while a field is edited";
}

TEST(RelaySection, ARowEditsInItsFocusedInputAndARefusedListStaysInTheErrorColour) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  korvo_testing::CapturedLog log(spdlog::level::trace);
  SettingsPageWindow s;
  open_running(s);
  s.click("korvo-relay-url");
  ASSERT_EQ(s.w.view->pages.get<SettingsEditing>().relay, RelayField::Urls);
  ASSERT_TRUE(s.shows("korvo-relay-url-save"));
  s.type(s.w.view->pages.get<SettingsWindow>().relay_urls, "https://r.example foo");
  s.key("enter");
  EXPECT_EQ(s.text("korvo-relay-status"), "Not saved: `foo` is not an http(s) URL");
  EXPECT_EQ(s.w.style_of("korvo-relay-status")->text.color, style::to_hsla(s.w.view->theme.alert));
  EXPECT_EQ(s.w.view->pages.get<SettingsEditing>().relay, RelayField::Urls) << "the edit stays";
  s.key("escape");
  EXPECT_EQ(s.w.view->pages.get<SettingsEditing>().relay, RelayField::None);
  EXPECT_FALSE(s.shows("korvo-relay-status"));
  EXPECT_TRUE(s.shows("korvo-page-settings")) << "the first Escape only ends the edit";

  const std::string secret = "pr0ject-s3cret";
  s.click("korvo-relay-secret");
  s.type(s.w.view->pages.get<SettingsWindow>().relay_secret, secret);
  s.click("korvo-relay-secret-save");
  EXPECT_EQ(s.text("korvo-relay-status"), "Saved. Remote access is restarting to use it.");
  EXPECT_EQ(s.w.style_of("korvo-relay-status")->text.color, style::to_hsla(s.w.view->theme.muted));
  EXPECT_EQ(s.text("korvo-relay-secret-value"), sixteen_bullets());
  EXPECT_EQ(s.jq(".relay.secret"), "\"" + secret + "\"");
  EXPECT_EQ(log.count(secret), 0u);
}

TEST(RelaySection, ResetForgetsTheRelaysAndRestartsARunningServiceOnce) {
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  SettingsPageWindow s;
  s.w.view->settings.relay.url = {"https://r1.example"};
  s.w.view->settings.relay.secret = "abc";
  s.w.view->save_settings();
  open_running(s);
  s.click("korvo-relay-clear");
  EXPECT_EQ(s.access->jobs, Jobs{"restart"});
  EXPECT_EQ(s.jq(".relay.url // [] | length"), "0");
  EXPECT_EQ(s.jq(".relay | has(\"secret\")"), "false");
  EXPECT_FALSE(s.shows("korvo-relay-clear"));
  EXPECT_EQ(s.text("korvo-relay-url-value"), "None (no relay is built in)");
}

}  // namespace
}  // namespace korvo::gui
