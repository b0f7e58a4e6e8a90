// korvo/gui/settings/updates_section_test.cpp — ABOUT KORVO on a real window: the channel a word
// selects, the feed override's edit, save, cancel and reset as settings.json records them, the
// default line under KORVO_UPDATE_FEED_URL, checking on launch, the version and the check now.
#include <gtest/gtest.h>

#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using testing::SettingsPageWindow;

// Reads the selection from the drawn style: the selected segment's text has weight 700. An element
// that is not on the page counts as not selected, so a false result alone does not prove that the
// segment exists.
bool selected(SettingsPageWindow& s, std::string_view id) {
  const korvo_ui::Style* style = s.w.style_of(id);
  return style != nullptr && style->text.font_weight == 700;
}

// Builds the expected line with the updater's own functions, so the test checks what the page
// passes to them and not the address itself.
std::string default_line(std::string_view channel) {
  return "Default · manifest " +
         updater::feed_url_for(updater::FeedConfig::resolve(channel, std::nullopt));
}

// The words cover letter case and surrounding blanks (" Preview " is a preview channel) as well as
// an empty and a misspelt word, which both fall to stable. Both segments are checked each time, so
// lighting both or neither fails.
TEST(UpdatesSection, AChannelWordSelectsItsSegmentAndAPreviewOneShowsTheFeed) {
  const struct {
    const char* word;
    bool preview;
  } kCases[] = {
      {"stable", false}, {"nightly", true}, {" Preview ", true}, {"", false}, {"stabel", false},
  };
  SettingsPageWindow s;
  s.open();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    // Written straight into the view's settings, past the page's actions, so the redraw is needed
    // before anything is read.
    s.w.view->settings.update_channel = c.word;
    s.w.redraw();
    EXPECT_EQ(selected(s, "korvo-update-channel-preview"), c.preview);
    EXPECT_EQ(selected(s, "korvo-update-channel-stable"), !c.preview);
    EXPECT_EQ(s.shows("korvo-update-feed-override"), c.preview);
    if (c.preview) {
      EXPECT_EQ(s.text("korvo-update-feed"), default_line(c.word));
    }
  }
  // The last case left "stabel", which shows as stable, so this click is a real change of channel.
  s.click("korvo-update-channel-preview");
  EXPECT_EQ(s.jq(".update_channel"), "\"preview\"") << "a segment writes its own word";
}

TEST(UpdatesSection, TheOverrideIsSavedTrimmedKeptOnEscapeAndGoesWithStable) {
  SettingsPageWindow s;
  s.w.view->settings.update_channel = "nightly";
  s.open();
  auto& updater = *s.f.recording->updaters.back();
  TextField& feed = s.w.view->pages.get<settings_page::SettingsWindow>().feed_url;
  ASSERT_TRUE(s.settle());
  {
    // The variable is set for this block only; the edits below run without it.
    korvo_testing::ScopedEnv env({{"KORVO_UPDATE_FEED_URL", "http://127.0.0.1:2/env.json"}});
    s.w.redraw();
    EXPECT_EQ(s.text("korvo-update-feed"), "Default · manifest http://127.0.0.1:2/env.json");
  }
  EXPECT_EQ(s.jq(".update_feed_url"), "null") << "the environment changes only the line";

  s.click("korvo-update-feed");
  EXPECT_TRUE(s.shows("korvo-update-feed-save"));
  // The blanks on both sides must be gone from settings.json, from the updater's feed and from the
  // field.
  s.type(feed, " http://127.0.0.1:1/f.json ");
  s.key("enter");
  EXPECT_EQ(s.jq(".update_feed_url"), "\"http://127.0.0.1:1/f.json\"");
  // Stops the test here when no feed was handed over, since the next line dereferences it.
  ASSERT_TRUE(updater.last_feed);
  EXPECT_EQ(updater.last_feed->feed_url, std::optional<std::string>("http://127.0.0.1:1/f.json"));
  EXPECT_EQ(s.text("korvo-update-feed"), "http://127.0.0.1:1/f.json");
  EXPECT_TRUE(s.shows("korvo-update-feed-reset"));

  s.click("korvo-update-feed");
  // This draft must reach neither settings.json nor the next edit.
  s.type(feed, "http://127.0.0.1:1/other.json");
  s.key("escape");
  EXPECT_EQ(s.jq(".update_feed_url"), "\"http://127.0.0.1:1/f.json\"");
  s.click("korvo-update-feed");
  EXPECT_EQ(feed->shared_text->text(), "http://127.0.0.1:1/f.json")
      << "the next edit starts from the saved override";
  // Leaves the edit, so that the channel click below meets a page with nothing being edited.
  s.key("escape");

  // One click has to change two keys: the channel becomes stable and the override is removed with
  // it.
  s.click("korvo-update-channel-stable");
  EXPECT_EQ(s.jq(".update_channel"), "\"stable\"");
  EXPECT_EQ(s.jq(".update_feed_url"), "null");
  EXPECT_FALSE(s.shows("korvo-update-feed-override"));
}

TEST(UpdatesSection, UseDefaultCheckOnLaunchTheVersionAndCheckNow) {
  SettingsPageWindow s;
  s.w.view->settings.update_channel = "preview";
  s.w.view->settings.update_feed_url = "http://127.0.0.1:1/f.json";
  s.open();
  s.click("korvo-update-feed-reset");
  EXPECT_EQ(s.jq(".update_feed_url"), "null");
  EXPECT_FALSE(s.shows("korvo-update-feed-reset"));

  // The first click gives true, so the setting starts off here; the second shows that the same
  // control turns it back.
  s.click("korvo-update-auto-check");
  EXPECT_EQ(s.jq(".auto_check_updates"), "true");
  s.click("korvo-update-auto-check");
  EXPECT_EQ(s.jq(".auto_check_updates"), "false");

  // A literal, so it has to be changed together with updater::kRunningVersion.
  EXPECT_EQ(s.text("korvo-update-version"), "2026.11.2");
  auto& updater = *s.f.recording->updaters.back();
  // Taken just before the click, so that checks made earlier in the test do not count. The
  // window's openings below are compared with a plain 1 and so cover the whole test.
  const int checks = updater.checks;
  s.click("korvo-update-check-now");
  EXPECT_EQ(updater.checks, checks + 1);
  EXPECT_EQ(s.f.recording->update_window_opens, 1);
}

}  // namespace
}  // namespace korvo::gui
