// korvo/gui/tolka_panel/tolka_panel_test.cpp — the contacts panel in a test window on the person
// side's real stores: what it shows with the switch off, the device ID and its copy, the channels
// and the new-channel form, the keys, and an idle refresh that draws nothing.
#include "korvo/gui/tolka_panel/tolka_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "korvo/gui/tolka_panel/panel_test_window.h"
#include "korvo/gui/tolka_panel/panel_texts.h"
#include "korvo_client/tolka/channels.h"

namespace korvo::gui::tolka_panel {
namespace {

using session_view::testing::hex_id;
using testing::dump_of;
using testing::Dump;
using testing::PanelWindow;
using namespace std::chrono_literals;

// The texts are compared as one exact list, so an extra line drawn while the switch is off fails
// the test, not only a missing one.
TEST(TolkaPanel, WithTheSwitchOffShowsOnlyTheHeaderSwitchHintStartErrorAndStatusLine) {
  PanelWindow w;
  w.publish([](auto& s) {
    s.online = false;
    s.start_error = "The chat could not start: no network";
    // A channel is in the snapshot on purpose: its row and the channels section must stay hidden
    // because of the switch, not for want of data.
    s.channel_rows.push_back({});
  });
  const Dump d = dump_of(w);
  EXPECT_EQ(d.texts, (std::vector<std::string>{std::string(kTitle), std::string(kIntroduction),
                                               std::string(kReachable), std::string(kTurnOnHint),
                                               "The chat could not start: no network"}));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-reachable"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-status"));
  EXPECT_FALSE(d.ids.contains("korvo-tolka-device-id"));
  EXPECT_FALSE(d.ids.contains("korvo-tolka-channels"));

  // The click is first seen in what the saver received; the snapshot and the sections that depend
  // on it are checked only after a refresh.
  w.t.click("korvo-tolka-reachable");
  EXPECT_EQ(w.saved_online, std::vector<bool>{true}) << "saved through the window's saver";
  w.refresh();
  EXPECT_TRUE(w.f.snap()->online);
  EXPECT_TRUE(w.t.bounds("korvo-tolka-device-id").has_value());
  EXPECT_TRUE(w.t.bounds("korvo-tolka-channels").has_value());
}

TEST(TolkaPanel, ShowsTheDeviceIdShortenedAndCopiesItWhole) {
  PanelWindow w;
  // 10 + 44 + 10 = 64 characters, with ends that differ, so a swapped or wrongly cut half would
  // show in the shortened form.
  const std::string id64 = "0123456789" + std::string(44, 'e') + "abcdefghij";
  // The long ID keeps its first and last ten characters around the ellipsis. An ID of exactly 20
  // would lose nothing by that cut and is shown whole, and a missing ID gets a text of its own.
  const struct {
    std::optional<std::string> id;
    std::string shown;
  } kCases[] = {{id64, "0123456789…abcdefghij"},
                {std::string(20, 'd'), std::string(20, 'd')},
                {std::nullopt, "No identity yet"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    w.publish([&](auto& s) {
      s.online = true;
      s.device_id = c.id;
    });
    EXPECT_EQ(w.t.text("korvo-tolka-device-id"), c.shown);
  }
  // The loop ended on the case without an ID, so the long one is published again for the tooltip
  // and the copy.
  w.publish([&](auto& s) { s.device_id = id64; });
  w.t.hover("korvo-tolka-device-id");
  // Time moves just past the tooltip's delay, and the draw after it lets the tooltip appear.
  w.t.advance(korvo_ui::kTooltipDelay + 50ms);
  w.t.draw();
  EXPECT_EQ(w.t.text("test-tooltip"), id64) << "the tooltip holds the whole ID";

  // An error text is planted so that the copy has an earlier outcome to replace.
  w.panel->state().outcome = "Name the channel.";
  w.t.click("korvo-tolka-copy-id");
  EXPECT_EQ(w.clipboard, std::vector<std::string>{id64});
  EXPECT_EQ(w.status(), "Copied your device ID.") << "replacing the error";
}

TEST(TolkaPanel, ChannelRowsNameTheirMembersAndTheFormTicksContacts) {
  PanelWindow w;
  // One channel without members, which reads "just you", and one whose two members are unknown as
  // contacts, so each is named by the first eight characters of its ID.
  chat_rows::ChannelRow alone, shared;
  alone.channel = {.id = "c1", .name = "solo", .owner = "", .members = {}, .created = 0};
  shared.channel = {.id = "c2", .name = "team", .owner = "", .members = {hex_id('b'), hex_id('c')},
                    .created = 0};
  w.publish([&](auto& s) {
    s.online = true;
    s.channel_rows = {alone, shared};
  });
  Dump d = dump_of(w);
  // It captures the dump by reference and so searches whatever d holds at the time of the call.
  auto has_text = [&](const std::string& text) {
    return std::find(d.texts.begin(), d.texts.end(), text) != d.texts.end();
  };
  EXPECT_TRUE(has_text("#solo"));
  EXPECT_TRUE(has_text("just you"));
  EXPECT_TRUE(has_text("bbbbbbbb, cccccccc")) << "members that are no contacts";
  EXPECT_TRUE(d.ids.contains("korvo-tolka-leave-c2"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-channel-name"));
  EXPECT_TRUE(d.ids.contains("korvo-tolka-create-channel"));
  // Matching the prefix instead of one full ID catches a checkbox made for either channel member.
  EXPECT_TRUE(std::none_of(d.ids.begin(), d.ids.end(), [](const std::string& id) {
    return id.starts_with("korvo-tolka-channel-member-");
  })) << "no contacts, no checkboxes";

  // Once the person is in the store and a poll has run, the form offers a checkbox whose element
  // ID ends in that person's ID.
  w.f.add_person(hex_id('b'), "Bea");
  w.poll();
  d = dump_of(w);
  EXPECT_TRUE(d.ids.contains("korvo-tolka-channel-member-" + hex_id('b')));
}

TEST(TolkaPanel, CreatingAChannelKeepsTheFieldsOnAnErrorAndEmptiesThemOnSuccess) {
  PanelWindow w;
  w.f.add_person(hex_id('b'), "Bea");
  w.publish([](auto& s) { s.online = true; });
  w.poll();
  // All four fields are filled, since a successful creation must empty three of them and leave the
  // rename field alone.
  w.set_field(TolkaPanel::kAddress, "some id");
  w.set_field(TolkaPanel::kName, "Some");
  w.set_field(TolkaPanel::kRename, "kept");
  // Only spaces and hash signs: the field is not empty, yet it holds no name, so the creation is
  // refused and the text and the ticked member stay.
  w.set_field(TolkaPanel::kChannel, "  ##  ");
  w.t.click("korvo-tolka-channel-member-" + hex_id('b'));
  w.t.click("korvo-tolka-create-channel");
  w.refresh();
  EXPECT_EQ(w.status(), "Name the channel.");
  EXPECT_EQ(w.field_text(TolkaPanel::kChannel), "  ##  ");
  EXPECT_EQ(w.panel->state().members.size(), 1u);

  // Only the name is changed before the second try. The tick left from the refused one is what
  // puts Bea into the stored channel below.
  w.set_field(TolkaPanel::kChannel, "project-x");
  w.t.click("korvo-tolka-create-channel");
  // A draw without a refresh separates the two effects: the status is already empty while the
  // field still holds its text.
  w.t.draw();
  EXPECT_EQ(w.status(), "");
  EXPECT_EQ(w.field_text(TolkaPanel::kChannel), "project-x") << "cleared by the refresh only";
  w.refresh();
  for (std::size_t index : {TolkaPanel::kAddress, TolkaPanel::kName, TolkaPanel::kChannel}) {
    EXPECT_EQ(w.field_text(index), "") << index;
  }
  EXPECT_EQ(w.field_text(TolkaPanel::kRename), "kept");
  EXPECT_TRUE(w.panel->state().members.empty());
  const auto channels = w.f.stores.channels->list();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].members, std::vector<std::string>{hex_id('b')});

  // The leave button is looked for after a poll, under the ID the store gave the channel. Leaving
  // empties the store at once, but the button's absence is checked only after another poll.
  w.poll();
  const std::string leave = "korvo-tolka-leave-" + channels[0].id;
  ASSERT_TRUE(w.t.bounds(leave).has_value());
  w.t.click(leave);
  EXPECT_TRUE(w.f.stores.channels->list().empty()) << "left at once";
  w.poll();
  EXPECT_FALSE(w.t.bounds(leave).has_value());
}

TEST(TolkaPanel, TabCyclesItsFieldsAndEscapeLeavesAFieldThenTellsTheWindow) {
  PanelWindow w;
  w.publish([](auto& s) { s.online = true; });
  // The focus starts on the panel itself, not in a field, so the first Tab must enter the cycle at
  // field 0.
  w.panel->state().focus.focus(w.t.window());
  // With no rename under way the cycle is 0, 1, 3: Tab wraps from 3 to 0, Shift-Tab from 0 back to
  // 3, and field 2 is passed over.
  const struct {
    const char* key;
    std::size_t to;
  } kSteps[] = {{"tab", 0}, {"tab", 1}, {"tab", 3}, {"tab", 0}, {"shift-tab", 3}, {"shift-tab", 1}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.key);
    w.t.key(step.key);
    EXPECT_TRUE(w.focused(step.to)) << step.to;
  }
  // The steps ended in field 1, so one Tab leads to 3, and the next wraps to the rename field
  // where it went to 0 before.
  w.panel->state().renaming = hex_id('b');
  w.t.key("tab");
  EXPECT_TRUE(w.focused(3));
  w.t.key("tab");
  EXPECT_TRUE(w.focused(TolkaPanel::kRename)) << "the rename field comes first";

  // The first Escape only leaves the field and ends the rename, so the window's count stays at 0;
  // the second finds no field focused and is passed on.
  w.t.key("escape");
  EXPECT_TRUE(w.panel_focused());
  EXPECT_FALSE(w.panel->state().renaming.has_value()) << "Escape in the rename field ends it";
  EXPECT_EQ(w.escapes, 0);
  w.t.key("escape");
  EXPECT_EQ(w.escapes, 1);
}

TEST(TolkaPanel, IdleRefreshesWithTheSameSnapshotAndThemeAskForNoFrame) {
  PanelWindow w;
  w.publish([](auto& s) { s.online = true; });
  // The count is taken after the publish, so the frames that asked for are not held against the
  // idle refreshes.
  const int before = w.t.redraw_requests();
  for (int i = 0; i < 50; ++i) w.t.advance(kRefreshPeriod);
  EXPECT_EQ(w.t.redraw_requests(), before);
  // The theme alone changes while the snapshot stays the same, so the new request for a frame must
  // come from comparing themes.
  w.theme.alert = style::Rgba{1, 0, 0, 1};
  w.t.advance(kRefreshPeriod);
  EXPECT_GT(w.t.redraw_requests(), before) << "a new theme is drawn";
  EXPECT_EQ(w.panel->theme_copy(), w.theme);
}

}  // namespace
}  // namespace korvo::gui::tolka_panel
