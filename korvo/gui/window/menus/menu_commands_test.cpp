// The menu commands as a picked context-menu entry runs them: the browser tab's, the pane's
// splits and a late worktree finding added to the open menu.
#include "korvo/gui/window/menus/menu_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/menus/pane_context_menu.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/testing/attached_window_test_support.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui {
namespace {

using testing::AttachedWindow;
using testing::has_toast;

TEST(MenuCommands, TheBrowserTabOpensOnlyWebPagesAndCopiesItsAddress) {
  AttachedWindow a;
  // Each call makes a fresh browser-tab target with its own address, so the picks share only the
  // window and its recorders.
  auto pick = [&](std::string url, MenuCommand command) {
    a.run([&](KorvoView& v, korvo_ui::Context& cx) {
      run_menu_command(v, cx, BrowserTabTarget{std::move(url)}, {command});
    });
  };
  // The refusal has two halves: the message is shown, and the recording desktop has seen no
  // address at all.
  pick("file:///etc/passwd", MenuCommand::OpenInDefaultBrowser);
  EXPECT_TRUE(has_toast(*a.w.view, "Only web pages open in the default browser"));
  EXPECT_TRUE(a.f.desktop->urls.empty());
  pick("https://example.com/", MenuCommand::OpenInDefaultBrowser);
  // The whole list is compared, so a leftover from the refused pick or a second opening would fail
  // here too.
  EXPECT_EQ(a.f.desktop->urls, std::vector<std::string>{"https://example.com/"});
  pick("https://example.com/a", MenuCommand::CopyUrl);
  EXPECT_EQ(a.f.desktop->clipboard, std::vector<std::string>{"https://example.com/a"});
  EXPECT_TRUE(has_toast(*a.w.view, "Copied the address"));
}

TEST(MenuCommands, APickedEntryRunsOnTheMenusTargetAndTheMenuClosesAfter) {
  AttachedWindow a;
  // A fatal check: the split further down is judged by the request it logs, which needs the
  // attached session.
  ASSERT_TRUE(a.attached);
  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    // Run directly, without a menu on screen: the command needs only the view, the context and a
    // target.
    run_menu_command(v, cx, StatusFilterTarget{}, {MenuCommand::Done});
  });
  EXPECT_EQ(a.w.view->sidebar.agents_status_filter, "done");

  a.run([](KorvoView& v, korvo_ui::Context& cx) { open_pane_context_menu(v, false, cx); });
  ASSERT_EQ(a.f.menus->requests.size(), 1u);
  // The recorded target shows which flags the opener filled in: no selection and no fork.
  EXPECT_EQ(a.f.menus->requests[0].target, MenuTarget(PaneTarget{false, false}));
  EXPECT_TRUE(a.w.view->overlays.context_menu_open) << "the panes leave the pointer to the menu";
  // This pick goes through the open menu, so the two checks after it cover the closing as well as
  // the command.
  ASSERT_TRUE(a.f.menus->pick(MenuCommand::SplitRight));
  EXPECT_FALSE(a.w.view->overlays.context_menu_open);
  EXPECT_FALSE(a.w.view->open_menu);
  ASSERT_TRUE(a.logged("\"method\":\"pane.split\""));
  // "Split Right" has to arrive as the direction "right"; the method name alone would also match a
  // split downwards.
  EXPECT_NE(a.f.log_lines_containing("\"method\":\"pane.split\"")[0].find("\"direction\":\"right\""),
            std::string::npos);

  // With the tasks page open the split only rearranges the window.
  a.w.view->pages.get<tasks::TasksWindow>().open = true;
  // A split along the axis already in use undoes it, and along the other axis replaces it. From
  // SideBySide, SplitRight gives None while SplitDown gives Stacked.
  const struct {
    SplitAxis from;
    MenuCommand command;
    SplitAxis to;
  } kSplits[] = {
      {SplitAxis::None, MenuCommand::SplitRight, SplitAxis::SideBySide},
      {SplitAxis::SideBySide, MenuCommand::SplitRight, SplitAxis::None},
      {SplitAxis::Stacked, MenuCommand::SplitRight, SplitAxis::SideBySide},
      {SplitAxis::None, MenuCommand::SplitDown, SplitAxis::Stacked},
      {SplitAxis::SideBySide, MenuCommand::SplitDown, SplitAxis::Stacked},
      {SplitAxis::Stacked, MenuCommand::SplitDown, SplitAxis::None},
  };
  for (const auto& c : kSplits) {
    // Each row sets its own starting axis, so no row depends on the result of the one before.
    a.w.view->split_axis = c.from;
    a.run([&](KorvoView& v, korvo_ui::Context& cx) {
      run_menu_command(v, cx, PaneTarget{}, {c.command});
    });
    EXPECT_EQ(a.w.view->split_axis, c.to);
  }
  // The count is still the one from the first split, so none of the six picks above sent a
  // request.
  EXPECT_EQ(a.f.log_lines_containing("\"method\":\"pane.split\"").size(), 1u);
}

TEST(MenuCommands, ALateWorktreeFindingAddsDeleteToTheOpenMenuOnly) {
  AttachedWindow a;
  // The menu is opened for workspace "w1" on "local"; the findings below differ from it or match
  // it by that pair.
  const WorkspaceTarget work{"local", "w1", "app", "/srv/app", "main", 1};
  a.run([&](KorvoView& v, korvo_ui::Context& cx) { open_workspace_menu(v, cx, work); });
  a.run([](KorvoView& v, korvo_ui::Context&) {
    // The foreign finding comes first, while the menu is open, so an insertion that ignored the
    // key would show up at once.
    store_worktree_lookup(v, {"local", "w9"}, "/srv/other");
  });
  EXPECT_TRUE(a.f.menus->inserted.empty()) << "another workspace's finding";
  a.run([](KorvoView& v, korvo_ui::Context&) {
    store_worktree_lookup(v, {"local", "w1"}, "/srv/app");
  });
  ASSERT_EQ(a.f.menus->inserted.size(), 1u);
  // The recorded pair holds the updated request and the inserted command; the request must now say
  // `in_worktree`, which is what makes kinds_of list the entry.
  EXPECT_EQ(a.f.menus->inserted[0].second, MenuCommand::DeleteWorktree);
  EXPECT_TRUE(a.f.menus->inserted[0].first.in_worktree);
}

}  // namespace
}  // namespace korvo::gui
