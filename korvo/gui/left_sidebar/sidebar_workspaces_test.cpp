// The left sidebar's workspaces: the home workspace heading its group, folding, and a press that
// asks the daemon for a workspace or opens its menu.
#include "korvo/gui/left_sidebar/sidebar_sections.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/left_sidebar/sidebar_test_support.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/sidebar_state.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using testing::kSidebarColumns;
using testing::RootWindow;
using testing::ShellFixture;
using testing::sidebar_home;
using testing::sidebar_workspace;
using testing::SidebarWindow;

TEST(SidebarWorkspaces, TheHomeWorkspaceHeadsItsGroupAndAFoldHidesTheRest) {
  ShellFixture f;
  SidebarWindow s(f);
  // The indents checked below need this: without pane gaps the children are drawn at depth 0 with
  // 8 px of padding.
  s.w.view->settings.pane_gaps = true;
  // Home is neither first nor the only workspace in its directory, so the test fails if the first
  // entry, or a nested one, is taken as the head.
  s.workspaces({sidebar_workspace("w0", 0, sidebar_home() + "/app", false, true), sidebar_workspace("home", 1, sidebar_home()),
                sidebar_workspace("wt", 2, sidebar_home(), true)});
  EXPECT_EQ(s.w.window.text("korvo-workspace-local-1"), "Local");
  EXPECT_EQ(s.w.window.text("korvo-workspace-local-2"), "wt") << "a nested home is a child";
  EXPECT_FALSE(s.w.window.bounds("korvo-machine-local"));
  // Depth 1 gives 4 * 1 + 8 = 12 px, and the nested workspace at depth 2 gives 16 px.
  EXPECT_EQ(s.w.style_of("korvo-workspace-local-0")->padding.left, korvo_ui::px(12));
  EXPECT_EQ(s.w.style_of("korvo-workspace-local-2")->padding.left, korvo_ui::px(16));

  // Folding: the rows go, the home row keeps the highlight of the hidden active workspace.
  s.w.window.click("korvo-machine-fold-local");
  s.w.redraw();
  EXPECT_TRUE(s.w.view->sidebar.folded_machines.contains("local"));
  EXPECT_FALSE(s.w.window.bounds("korvo-workspace-local-0"));
  EXPECT_TRUE(s.w.window.bounds("korvo-workspace-local-1"));
  // The toggle lies inside the home row, so a press that got past it would have selected the local
  // session.
  EXPECT_FALSE(s.w.view->selected_endpoint) << "the fold selects nothing";

  // Without a home workspace a machine row heads the group and folds it the same way.
  s.workspaces(
      {sidebar_workspace("w0", 0, sidebar_home() + "/app", false, true), sidebar_workspace("wt", 2, sidebar_home(), true)});
  EXPECT_EQ(s.w.window.text("korvo-machine-local"), "Local");
  // The fold is stored under the machine's key, not with the rows, so it outlasts the new list and
  // w0 starts hidden. The click below therefore unfolds the group.
  EXPECT_FALSE(s.w.window.bounds("korvo-workspace-local-0"));
  s.w.window.click("korvo-machine-fold-local");
  s.w.redraw();
  EXPECT_TRUE(s.w.window.bounds("korvo-workspace-local-0"));
}

TEST(SidebarWorkspaces, PressingARowAsksTheDaemonForThatWorkspaceAndRightOpensItsMenu) {
  testing::AttachFixture f;
  f.script(testing::kOneFrame);
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1400, 900));
  // Waits for the attached session and its first frame, because the lines below write into
  // v.screen.
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return v.session_attached && v.screen && v.screen->frame;
  }));
  korvo_client::ShellSidebars layout;
  layout.layout.left.width = kSidebarColumns;
  w.view->screen->sidebars = layout;
  w.view->screen->workspaces = {sidebar_workspace("w0", 0, "/srv/a", false, true),
                                sidebar_workspace("w1", 1, "/srv/b")};
  // Sent along with the list because a list not marked as received may still count as loading.
  w.view->screen->workspaces_received = true;
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-workspace-local-1"));
  ASSERT_GT(w.window.bounds("korvo-workspace-local-1")->width(), 0);

  w.window.click("korvo-workspace-local-1");
  // The request travels to the server, so the test keeps ticking until the server's log shows it.
  EXPECT_TRUE(f.tick_until(w.view, [&f](const KorvoView&) {
    return !f.log_lines_containing("FocusTarget target=\"w1\"").empty();
  }));
  w.window.click("korvo-workspace-local-0", korvo_ui::MouseButton::Right);
  // An ASSERT, since back() on an empty list is undefined. The menu is recorded during the click
  // itself, so no ticking is needed.
  ASSERT_FALSE(f.menus->requests.empty());
  EXPECT_EQ(f.menus->requests.back().target,
            MenuTarget(WorkspaceTarget{"local", "w0", "w0", "/srv/a", std::nullopt, 0}));
  EXPECT_FALSE(f.menus->requests.back().pinned);
  // Pins the same machine and directory after the first menu, so the second click shows that the
  // pinned state is looked up anew for each menu.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    pin_workspace(v, cx, "local", "/srv/a", "w0", true);
  });
  w.window.click("korvo-workspace-local-0", korvo_ui::MouseButton::Right);
  EXPECT_TRUE(f.menus->requests.back().pinned) << "the menu offers to unpin it";
}

}  // namespace
}  // namespace korvo::gui
