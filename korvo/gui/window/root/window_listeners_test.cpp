// The listeners of the window's own elements: the header strip, the right sidebar's press, the
// palette's backdrop and the window's CheckForUpdates, on a window of the test shell.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/header_strip.h"
#include "korvo/gui/window/root/popover_listeners.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using testing::RootWindow;
using testing::ShellFixture;

// Runs the same drag and double-click on the header once per popover and expects neither a window
// move nor a zoom. The closing block repeats the gesture with no popover showing and gets one of
// both, which proves that the zeros before it come from the popovers and not from a gesture that
// misses the header.
TEST(HeaderPress, EveryOpenPopoverKeepsTheWindowWhereItIs) {
  const struct {
    const char* name;
    // Sets flags on overlays that were just cleared. The pinned menu needs two: with pinned_open
    // alone, as in the last block, the header still moves the window.
    std::function<void(OverlayFlags&)> open;
  } kCases[] = {
      {"session menu", [](OverlayFlags& o) { o.session_menu_open = true; }},
      {"pinned menu with entries", [](OverlayFlags& o) { o.pinned_open = o.pinned_here = true; }},
      {"command palette", [](OverlayFlags& o) { o.palette_open = true; }},
      {"quick open", [](OverlayFlags& o) { o.quick_open_open = true; }},
      {"workspace picker", [](OverlayFlags& o) { o.folder_picker_open = true; }},
      {"context menu", [](OverlayFlags& o) { o.context_menu_open = true; }},
  };
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  // This pin names no session. The last block replaces it with a pin of session "other", which
  // leaves this window no entry to show.
  w.view->settings.pinned_workspaces = {{std::nullopt, "m1", "/srv/app", "app"}};
  const QPointF header(600, 20);
  const auto drag_then_double_click = [&] {
    f.clock.advance(std::chrono::seconds(1));  // a fresh click count
    w.window.mouse_down_at(header);
    w.window.mouse_move_to(header + QPointF(30, 0), korvo_ui::MouseButton::Left);
    w.window.mouse_up_at(header + QPointF(30, 0));
    // A second pause keeps the drag's press out of the click count. Without it the first press
    // below could already count as the second click; the loop itself never advances the clock, so
    // its two presses make one double-click.
    f.clock.advance(std::chrono::seconds(1));
    for (int i = 0; i < 2; ++i) {
      w.window.mouse_down_at(header);
      w.window.mouse_up_at(header);
    }
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clears the flag of the case before, so a passing case can't owe its result to a popover left
    // open.
    w.view->overlays = {};
    c.open(w.view->overlays);
    // Asked before the redraw, so the answer comes from the view's state; the gesture after the
    // redraw then checks that the painted header agrees.
    EXPECT_FALSE(header_moves_window(*w.view));
    w.redraw();
    drag_then_double_click();
    // Both counters run for the window's whole life, so zero here also covers the cases already
    // run, and the exact 1 at the end relies on that.
    EXPECT_EQ(w.window.window_moves(), 0);
    EXPECT_EQ(w.window.zoom_calls(), 0);
  }

  w.view->overlays = {};
  w.view->overlays.pinned_open = true;  // the pinned menu with no pin of the session: no menu
  w.view->settings.pinned_workspaces = {{"other", "local", "/srv/app", "app"}};
  w.redraw();
  EXPECT_TRUE(header_moves_window(*w.view));
  drag_then_double_click();
  EXPECT_EQ(w.window.window_moves(), 1);
  EXPECT_EQ(w.window.zoom_calls(), 1);
}

// Checks the rule as a plain function, without a window. History is the tab that depends on the
// branch: with a known branch it leaves the keys alone, and without one it counts as Files and
// takes them. Ports stays false in both rows, so a missing branch alone does not grant the focus.
TEST(RightSidebarFocus, ChangesFilesAndChatTakeTheKeysAndHistoryOnlyWhenItShowsFiles) {
  using Tab = RightSidebarTab;
  const struct {
    Tab tab;
    bool branch_known;
    bool takes;
  } kCases[] = {
      {Tab::Changes, true, true},  {Tab::Files, true, true},    {Tab::Tolka, true, true},
      {Tab::History, true, false}, {Tab::Ports, true, false},   {Tab::Browser, true, false},
      {Tab::History, false, true}, {Tab::Changes, false, true}, {Tab::Ports, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(right_sidebar_tab_label(c.tab)) + (c.branch_known ? "" : " no branch"));
    EXPECT_EQ(press_takes_right_sidebar_focus(false, c.tab, c.branch_known), c.takes);
    EXPECT_FALSE(press_takes_right_sidebar_focus(true, c.tab, c.branch_known))
        << "already focused: nothing, so no redraw";
  }
}

// Calls the press handler directly instead of clicking, so a redraw request counted here comes
// from the handler and not from hover or pointer handling.
TEST(RightSidebarFocus, APressTakesTheKeysOnceAndRedrawsOnlyThen) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  f.clock.advance(std::chrono::seconds(10));  // the opening animations end; the window rests
  w.redraw();
  // Returns the requests added by this one press. The counter is never reset, so its absolute
  // value would include the redraws of the opening.
  const auto press = [&] {
    const int before = w.window.redraw_requests();
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { on_right_sidebar_press(v, cx); });
    return w.window.redraw_requests() - before;
  };
  w.view->right_sidebar.tab = RightSidebarTab::Ports;
  w.view->overlays.right_sidebar_focused = false;
  EXPECT_EQ(press(), 0);
  EXPECT_FALSE(w.view->overlays.right_sidebar_focused) << "Ports leaves the keys to the panes";

  w.view->right_sidebar.tab = RightSidebarTab::History;  // no screen: no branch, so Files
  EXPECT_GT(press(), 0);
  EXPECT_TRUE(w.view->overlays.right_sidebar_focused);
  EXPECT_EQ(press(), 0) << "already focused";

  // Gives the focus up again. Otherwise the zero expected from the last press would be explained
  // by the sidebar already having it.
  w.view->overlays.right_sidebar_focused = false;
  w.view->screen.emplace();
  korvo_client::ShellWorkspace active;
  active.selected = true;
  active.branch = "main";
  w.view->screen->workspaces = {active};
  EXPECT_FALSE(active_workspace_branch_known(*w.view)) << "selected is not the shown workspace";
  // The same workspace with one more flag: the branch becomes known through active, not through
  // selected, and History then stops standing in for Files.
  w.view->screen->workspaces[0].active = true;
  EXPECT_TRUE(active_workspace_branch_known(*w.view));
  EXPECT_EQ(press(), 0) << "History with its branch reads no keys";
  EXPECT_FALSE(w.view->overlays.right_sidebar_focused);
}

TEST(PaletteBackdrop, APressInsideThePanelKeepsThePaletteAndOneOnTheBackdropClosesIt) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_palette(v, cx, PaletteMode::Commands);
  });
  w.redraw();
  // The bounds exist once the palette has been drawn, hence the redraw before. Both clicks are
  // measured from them, so they follow the panel if its place or size changes.
  const auto panel = w.window.bounds("korvo-palette-enter");
  ASSERT_TRUE(panel);
  w.window.click_at(QPointF(panel->left() + 8, panel->top() + 22));  // on the query row
  EXPECT_TRUE(palette_is_open(*w.view));
  // 40 to the left of the panel and 40 below it, so the point lies outside on both axes.
  w.window.click_at(QPointF(panel->left() - 40, panel->bottom() + 40));
  EXPECT_FALSE(palette_is_open(*w.view));
  EXPECT_FALSE(w.view->overlays.palette_open);
}

TEST(WindowUpdater, CheckForUpdatesChecksTheWindowsOwnUpdaterOnce) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  ASSERT_EQ(f.recording->updaters.size(), 1u);
  auto& own = *f.recording->updaters.front();
  // Taken as a baseline, so a check made while the window opened does not upset the count.
  const int checks = own.checks;
  EXPECT_TRUE(
      w.window.window().dispatch_action(korvo_ui::AnyAction::of(keys::CheckForUpdates{})));
  EXPECT_EQ(own.checks, checks + 1);
  EXPECT_EQ(f.recording->updaters.size(), 1u) << "no application-level updater";
  EXPECT_EQ(f.recording->update_window_opens, 1);
}

TEST(PinnedMenuListeners, TheBackdropClosesTheMenuAloneAndAnEntryOpensItsWorkspacesMenu) {
  testing::AttachFixture f;
  auto view = f.open_window();
  view->overlays.pinned_open = true;
  const settings::SavedWorkspace entry{view->session_name, "local", "/srv/app", "app"};
  int behind = 0;
  korvo_ui::TestWindow menu(QSizeF(300, 200));
  // Hosts the two listeners in a bare window of three nested elements: a counter for presses that
  // get through, the backdrop, and a 40-pixel entry. The closure captures by reference, which
  // holds because view, entry and behind are declared before the window and so outlive it.
  menu.set_root_render([&](korvo_ui::Window&) {
    using korvo_ui::MouseButton;
    return korvo_ui::div()
        .size_full()
        .on_mouse_down(MouseButton::Left, [&](const auto&, auto&) { ++behind; })
        .child(korvo_ui::div()
                   .id("backdrop")
                   .size_full()
                   .on_mouse_down(MouseButton::Left, pinned_backdrop_press(view->self))
                   .child(korvo_ui::div()
                              .id("entry")
                              .size(korvo_ui::px(40))
                              .on_mouse_down(MouseButton::Right,
                                             pinned_entry_right_press(view->self, entry))));
  });
  menu.draw();
  // Well clear of the 40-pixel entry in the corner, so the press lands on the backdrop.
  menu.click_at(QPointF(200, 150));
  EXPECT_FALSE(view->overlays.pinned_open);
  EXPECT_EQ(behind, 0) << "the backdrop's press goes no further";

  // The backdrop press has just closed the menu; it is opened again so that the entry's press has
  // something to close.
  view->overlays.pinned_open = true;
  menu.click("entry", korvo_ui::MouseButton::Right);
  EXPECT_FALSE(view->overlays.pinned_open);
  ASSERT_EQ(f.menus->requests.size(), 1u);
  // The request carries the entry's machine, path and label, but not its session name.
  EXPECT_EQ(f.menus->requests[0].target,
            MenuTarget(SavedWorkspaceTarget{"local", "/srv/app", "app", false}));
}

}  // namespace
}  // namespace korvo::gui
