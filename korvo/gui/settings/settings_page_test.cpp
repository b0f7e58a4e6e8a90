// korvo/gui/settings/settings_page_test.cpp — the Settings page's frame on a real window: which
// sections show in which remote-access phase, the text sizes' floor, the status line, the page's
// opening and closing, and the keys the feed and relay fields take.
#include <gtest/gtest.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_client/agent_service.h"

namespace korvo::gui {
namespace {

using remote_access::ConnectorPhase;
using settings_page::SettingsEditing;
using settings_page::SettingsWindow;
using testing::SettingsPageWindow;

// A reference into the window's own state: what a test writes through it shows in the next frame,
// so a redraw has to follow.
SettingsWindow& page_of(SettingsPageWindow& s) { return s.w.view->pages.get<SettingsWindow>(); }

TEST(SettingsPage, ClosedItDrawsNothingAndOpenItShowsItsSectionsInOrder) {
  SettingsPageWindow s;
  // Draws a frame first, so that the two checks below speak of a drawn window with the page
  // closed.
  s.w.redraw();
  EXPECT_FALSE(s.shows("korvo-page-settings"));
  EXPECT_FALSE(s.shows("korvo-settings-page"));
  s.open();
  ASSERT_EQ(shown_page_id(*s.w.view), "korvo-page-settings");
  const std::string all = s.text("korvo-settings-page");
  // Each search starts where the previous title was found, so a title that is present but too
  // early gives `npos` just as a missing one does.
  std::size_t at = 0;
  for (const char* title : {"REMOTE ACCESS", "MENU BAR", "SIDEBAR", "GITHUB", "REMOTE MACHINES",
                            "ABOUT KORVO", "ABOUT DASKO"}) {
    SCOPED_TRACE(title);
    const std::size_t found = all.find(title, at);
    ASSERT_NE(found, std::string::npos);
    at = found;
  }
}

TEST(SettingsPage, TheIdentityAndRelaySectionsFollowThePhase) {
  // Each row gives phase and status, then whether the identity and relay sections must show. The
  // second row tells the phase check from the status check: a status alone must not bring the
  // identity back.
  const struct {
    const char* name;
    ConnectorPhase phase;
    bool status;
    bool identity;
    bool relay;
  } kCases[] = {
      {"off", ConnectorPhase::Off, false, false, false},
      {"off with an old status", ConnectorPhase::Off, true, false, false},
      {"starting without a status", ConnectorPhase::Starting, false, false, true},
      {"starting with a status", ConnectorPhase::Starting, true, true, true},
      {"running", ConnectorPhase::Running, true, true, true},
  };
  SettingsPageWindow s;
  s.open();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    s.w.view->remote_access.phase = c.phase;
    // One window serves all rows, so the status of the row before has to go; otherwise "starting
    // without a status" would still hold the one from "off with an old status".
    s.w.view->remote_access.status.reset();
    if (c.status) s.w.view->remote_access.status = korvo_client::agent_service::AgentStatus{};
    // The snapshot was written straight into the view, so this only redraws; a tick would hand
    // over the recorder's own snapshot instead.
    s.w.redraw();
    EXPECT_EQ(s.shows("korvo-settings-p2p-identity"), c.identity);
    EXPECT_EQ(s.shows("korvo-settings-relay"), c.relay);
    // Remote access comes first and the identity before the relay.
    if (c.identity) {
      EXPECT_LT(s.w.window.bounds("korvo-settings-remote-access")->y(),
                s.w.window.bounds("korvo-settings-p2p-identity")->y());
      EXPECT_LT(s.w.window.bounds("korvo-settings-p2p-identity")->y(),
                s.w.window.bounds("korvo-settings-relay")->y());
    }
  }
}

// A section's title sits on a tab as tall as its text plus 14 px, which the card leaves above
// itself: with sections 24 px apart, the distance between two cards tells the title's size.
TEST(SettingsPage, AtUiSizeNineTitlesAndTheStatusLineAreEightNotSeven) {
  SettingsPageWindow s;
  // At 9 the size-2 texts would come to 9 - 2 = 7, one below the floor of 8, so the floor decides
  // both the titles and the status line.
  s.w.view->settings.ui_font_size = 9;
  s.open();
  page_of(s).notice = "Copied code.";
  s.w.redraw();
  const auto first = *s.w.window.bounds("korvo-settings-menu-bar");
  const auto second = *s.w.window.bounds("korvo-settings-sidebar");
  // 24 px of gap, 8 px of title text and 14 px of tab make 46; a title drawn at 7 would give 45.
  EXPECT_FLOAT_EQ(second.y() - first.bottom(), 24 + 8 + 14);
  const korvo_ui::Style* status = s.w.style_of("korvo-settings-status");
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(status->text.font_size);
  EXPECT_FLOAT_EQ(status->text.font_size->value, 8);
}

TEST(SettingsPage, TheStatusStripShowsOnlyATextAndOpeningAgainClearsIt) {
  SettingsPageWindow s;
  s.open();
  EXPECT_FALSE(s.shows("korvo-settings-status"));
  // A notice that is set but empty is a different case from no notice at all, and
  // `render_settings` checks for both.
  page_of(s).notice = "";
  s.w.redraw();
  EXPECT_FALSE(s.shows("korvo-settings-status")) << "an empty text draws no strip";
  page_of(s).notice = "Remote access off.";
  s.w.redraw();
  EXPECT_EQ(s.text("korvo-settings-status"), "Remote access off.");
  // The page is left with its notice still set, which is what makes the check after the next
  // opening meaningful.
  s.click("korvo-settings-back");
  EXPECT_FALSE(page_of(s).open);
  EXPECT_EQ(shown_page_id(*s.w.view), "");
  s.open();
  EXPECT_FALSE(s.shows("korvo-settings-status")) << "left from the earlier visit";
}

TEST(SettingsPage, EnterAndEscapeOfTheFocusedFeedFieldReachThePageKeys) {
  SettingsPageWindow s;
  s.w.view->settings.update_channel = "preview";
  s.w.view->settings.update_feed_url = "http://127.0.0.1:1/old.json";
  // Puts the old address into settings.json, so that the check after Escape compares with a saved
  // value and not with a missing one.
  s.w.view->save_settings();
  s.open();
  s.click("korvo-update-feed");
  // The reference is kept across both edits, as the page reuses the same field object.
  TextField& feed = page_of(s).feed_url;
  ASSERT_TRUE(s.w.view->pages.get<SettingsEditing>().feed_url);
  ASSERT_TRUE(feed->focus.is_focused(s.w.window.window())) << "the edit focuses the field";
  EXPECT_EQ(feed->shared_text->text(), "http://127.0.0.1:1/old.json");

  s.type(feed, "http://127.0.0.1:1/typed.json");
  s.key("escape");
  EXPECT_FALSE(s.w.view->pages.get<SettingsEditing>().feed_url);
  EXPECT_TRUE(page_of(s).open) << "Escape ends the edit, not the page";
  // Read from the file and not from the view, so it proves that the typed address was not saved.
  // The inner quotes belong to the JSON string that jq prints.
  EXPECT_EQ(s.jq(".update_feed_url"), "\"http://127.0.0.1:1/old.json\"");

  s.click("korvo-update-feed");
  // The spaces at both ends must be gone from the saved address, while the rest is kept as typed.
  s.type(feed, " http://127.0.0.1:1/new.json ");
  s.key("enter");
  EXPECT_FALSE(s.w.view->pages.get<SettingsEditing>().feed_url);
  EXPECT_EQ(s.jq(".update_feed_url"), "\"http://127.0.0.1:1/new.json\"");

  // Enter has already ended the edit, so this Escape finds no field to leave and goes to the page
  // itself.
  s.key("escape");
  EXPECT_FALSE(page_of(s).open) << "with nothing edited Escape closes the page";
}

TEST(SettingsPage, EscapeWhileARelayFieldIsEditedEndsTheEditThenClosesThePage) {
  SettingsPageWindow s;
  // The relay section is left out while the phase is Off; Starting is enough to have it drawn,
  // even without a status.
  s.w.view->remote_access.phase = ConnectorPhase::Starting;
  s.open();
  s.edit(settings_page::RelayField::Urls);
  // The message is planted by hand, without a failed save, to show that Escape clears it together
  // with the edited field.
  s.w.view->pages.get<SettingsEditing>().relay_message = "Not saved: `x` is not an http(s) URL";
  s.key("escape");
  EXPECT_EQ(s.w.view->pages.get<SettingsEditing>().relay, settings_page::RelayField::None);
  EXPECT_EQ(s.w.view->pages.get<SettingsEditing>().relay_message, "");
  EXPECT_TRUE(page_of(s).open);
  s.key("escape");
  EXPECT_FALSE(page_of(s).open);
}

}  // namespace
}  // namespace korvo::gui
