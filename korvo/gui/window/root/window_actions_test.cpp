/*
 * Each test builds an ActionWindow, makes sure it is attached, and feeds it key actions through
 * act, as a key press would. The view's own state, such as the palette's mode or the pending tab
 * focus, is checked right after the action. Requests to the daemon are different: where one is
 * expected, the test ticks until it shows up and only then compares the settled list.
 */
#include "korvo/gui/window/root/window_actions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/action_window_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/connection.h"

namespace korvo::gui {
namespace {

using korvo_client::control::Tab;
using testing::ActionWindow;

// The tab numbers have a gap, so number and position differ: in 1, 2, 4 the third tab is number 4.
// FocusTab3 must not fall back to the position, while FocusTab9 picks the last tab, here 4.
TEST(WindowActions, FocusTabTakesTheTabNumbersAndNineTheLastTab) {
  ActionWindow a({1, 2, 4});
  ASSERT_TRUE(a.attached);
  EXPECT_TRUE(a.act<keys::FocusTab3>());
  EXPECT_FALSE(a.w.view->core.tab_strip.pending_tab_focus) << "no tab numbered 3";
  a.act<keys::FocusTab9>();
  EXPECT_EQ(a.w.view->core.tab_strip.pending_tab_focus, 4);
  ASSERT_TRUE(a.f.tick_until(a.w.view, [&](const KorvoView&) {
    return !a.requests("tab.focus").empty();
  }));
  const auto sent = a.settled_requests("tab.focus");
  ASSERT_EQ(sent.size(), 1u);
  // The tab number travels as a JSON string, "4" in quotes.
  EXPECT_NE(sent[0].find(R"("params":{"tab":"4"})"), std::string::npos) << sent[0];
}

TEST(WindowActions, CloseTabRefusesTheLastTabAndLeavesThePagesOpen) {
  ActionWindow a({1});
  ASSERT_TRUE(a.attached);
  // The open page reveals the order of the steps: the only tab must be refused before any
  // transient UI is closed, or this flag would be false at the end.
  a.w.view->pages.get<settings_page::SettingsWindow>().open = true;
  a.act<keys::CloseTab>();
  EXPECT_TRUE(testing::has_toast(*a.w.view, "Can't close the last tab"));
  EXPECT_TRUE(a.w.view->pages.get<settings_page::SettingsWindow>().open);
  EXPECT_TRUE(a.settled_requests("tab.close").empty());
}

TEST(WindowActions, SplitCyclesAWorkPagesSplitOrSplitsThePaneRight) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.w.view->pages.get<tasks::TasksWindow>().open = true;
  // With a work page open the action stays local: one press goes from None to SideBySide, the next
  // back to None.
  a.act<keys::SplitVertical>();
  EXPECT_EQ(a.w.view->split_axis, SplitAxis::SideBySide);
  EXPECT_TRUE(a.w.view->core.split_panes_focused);
  a.act<keys::SplitVertical>();
  EXPECT_EQ(a.w.view->split_axis, SplitAxis::None);
  a.w.view->pages.get<tasks::TasksWindow>().open = false;
  // Two presses with the page closed must give exactly two requests. Had the two presses above
  // leaked through as well, the settled list would hold four.
  a.act<keys::SplitVertical>();
  a.act<keys::SplitVertical>();
  ASSERT_TRUE(a.f.tick_until(a.w.view, [&](const KorvoView&) {
    return a.requests("pane.split").size() >= 2;
  }));
  const auto sent = a.settled_requests("pane.split");
  ASSERT_EQ(sent.size(), 2u) << "none while the page was open";
  for (const auto& line : sent) EXPECT_NE(line.find("right"), std::string::npos) << line;
}

TEST(WindowActions, ThePaletteKeysCloseOrSwitchItsMode) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  a.act<keys::OpenSessionSwitcher>();
  ASSERT_TRUE(palette_is_open(*a.w.view));
  // Mode 2 is the session list; the pinned list further down is mode 1.
  EXPECT_EQ(a.w.view->palette.palette.mode, 2);
  a.act<keys::OpenCommandPalette>();
  EXPECT_FALSE(palette_is_open(*a.w.view)) << "closes instead of switching";
  EXPECT_FALSE(a.w.view->overlays.palette_open);
  a.act<keys::OpenCommandPalette>();
  a.act<keys::OpenSessionSwitcher>();
  EXPECT_TRUE(palette_is_open(*a.w.view));
  EXPECT_EQ(a.w.view->palette.palette.mode, 2) << "from the command list: switches";
  // The pinned list over the command list: reopened in its mode with an empty query.
  a.act<keys::OpenCommandPalette>();
  // The press above closed the session list that was still open, so it takes this second one to
  // open the command list.
  a.act<keys::OpenCommandPalette>();
  // Text typed beforehand makes the reset visible: the query must be empty once the pinned list
  // has taken over.
  a.w.view->palette.palette.query->reset_to("split", false);
  a.act<keys::OpenPinnedWorkspaces>();
  EXPECT_TRUE(palette_is_open(*a.w.view));
  EXPECT_EQ(a.w.view->palette.palette.mode, 1);
  EXPECT_EQ(a.w.view->palette.palette.query->text(), "");
  // The session list closes the title bar's session menu, with what it unfolded, and the pinned
  // workspaces menu.
  a.act<keys::OpenCommandPalette>();
  // These fields are set by hand, so that the checks below show the switcher action cleared them.
  a.w.view->overlays.session_menu_open = true;
  a.w.view->overlays.session_icon_menu = "default";
  a.w.view->overlays.pinned_open = true;
  a.act<keys::OpenSessionSwitcher>();
  EXPECT_EQ(a.w.view->palette.palette.mode, 2);
  EXPECT_FALSE(a.w.view->overlays.session_menu_open);
  EXPECT_FALSE(a.w.view->overlays.session_icon_menu);
  EXPECT_FALSE(a.w.view->overlays.pinned_open);
  a.act<keys::OpenQuickOpen>();
  EXPECT_FALSE(palette_is_open(*a.w.view));
  EXPECT_TRUE(quick_open_is_open(*a.w.view));
  EXPECT_TRUE(a.w.view->layout_motion.open) << "on the right sidebar's Files tab";
  EXPECT_EQ(a.w.view->right_sidebar.tab, RightSidebarTab::Files);
  a.act<keys::OpenQuickOpen>();
  EXPECT_FALSE(quick_open_is_open(*a.w.view));
}

TEST(WindowActions, NoneActsWhileOnlyTheInstallPageShows) {
  ActionWindow a;
  ASSERT_TRUE(a.attached);
  // These three fields together bring the view to the state where only the install page shows; the
  // assert on reduced() holds that precondition.
  a.w.view->session_attached = false;
  a.w.view->connection.reset();
  a.w.view->daemon_missing = true;
  ASSERT_TRUE(a.w.view->reduced());
  // In a normal window these two leave a pending tab focus and an open palette, so finding neither
  // shows that no handler ran.
  a.act<keys::FocusTab9>();
  a.act<keys::OpenCommandPalette>();
  EXPECT_FALSE(a.w.view->core.tab_strip.pending_tab_focus);
  EXPECT_FALSE(palette_is_open(*a.w.view));
}

}  // namespace
}  // namespace korvo::gui
