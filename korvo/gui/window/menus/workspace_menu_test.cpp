/*
 * Drives the menu openers against a scripted daemon and a recorder that keeps the menu requests.
 * The worktree tests open menus before and after a lookup's result arrives, then compare the
 * pending and stored state in the view with the in_worktree flag each menu was given. The saved
 * workspace test needs no daemon script and checks the pin and path flags. Results reach the view
 * as the fixture ticks, so what is asserted before a tick is the state a click leaves behind.
 */
#include "korvo/gui/window/menus/workspace_menu.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/tab_bar/pinned_workspace_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::AttachFixture;
using testing::requests_for;
using testing::set_pin;

// A window attached to this computer's session, whose daemon lists a main checkout and one
// worktree, `tree`, for every workspace.
struct WorktreeWindow {
  WorktreeWindow() : view(start(f, tree)) {
    EXPECT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  }

  // The server, then the window.
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f, const std::filesystem::path& tree) {
    std::filesystem::create_directories(tree / "src");
    // The text is a format string, so each doubled brace becomes a single one and the two plain {}
    // take the paths of the main checkout and the worktree. The script is set before the server
    // starts.
    f.script(fmt::format(
        R"({{"api": {{"replies": {{"worktree.list": {{"result": {{"worktrees": [
          {{"path": "{}", "main": true}}, {{"path": "{}", "main": false}}]}}}}}}}}}})",
        (f.shell().daemon_home() / "repo").string(), tree.string()));
    f.start_server("default");
    return f.open_window();
  }

  void right_click(MenuTarget target) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      open_workspace_menu(v, cx, std::move(target));
    });
  }

  AttachFixture f;
  const std::filesystem::path tree = f.shell().daemon_home() / "feat";
  // Declared last because members are initialised in declaration order, and start uses both f and
  // tree to open the window.
  korvo_ui::Entity<KorvoView> view;
};

TEST(WorkspaceMenu, TheWorktreesOfAWorkspaceAreLookedUpOnceAndMarkTheNextMenu) {
  WorktreeWindow w;
  // The path lies inside the worktree, in its src folder, so the lookup has to match a containing
  // directory. Index 3 is the number expected in the request below.
  const WorkspaceTarget app{"local", "w1", "app", (w.tree / "src").string(), "feat", 3};
  w.right_click(app);
  // The second click finds the key pending and must not start another lookup.
  w.right_click(app);
  const WorktreeKey key{"local", "w1"};
  EXPECT_TRUE(w.view->core.worktree_pending.contains(key));

  WorkspaceTarget plain = app;
  plain.workspace_id = "w2";
  plain.branch.reset();
  w.right_click(plain);
  EXPECT_FALSE(w.view->core.worktree_pending.contains(WorktreeKey{"local", "w2"}))
      << "not a git checkout: no lookup";

  ASSERT_TRUE(
      w.f.tick_until(w.view, [&](const KorvoView& v) { return v.core.worktree_status.contains(key); }));
  EXPECT_FALSE(w.view->core.worktree_pending.contains(key));
  // The stored value is the worktree's root, not the src folder the workspace is in.
  EXPECT_EQ(w.view->core.worktree_status.at(key), w.tree.string());
  w.right_click(app);
  // Gives a wrongly repeated request time to arrive before the requests are counted.
  w.f.tick_for(w.view, 100ms);
  const auto sent = requests_for(w.f, "worktree.list");
  ASSERT_EQ(sent.size(), 1u) << "one lookup for the window's life";
  EXPECT_NE(sent[0].find(R"("params":{"workspace":3})"), std::string::npos) << sent[0];

  const auto& menus = w.f.menus->requests;
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[0].target, MenuTarget(app));
  EXPECT_FALSE(menus[0].in_worktree) << "before the lookup came back";
  EXPECT_FALSE(menus[1].in_worktree);
  // This is the w2 menu, which was the last one opened when the result for w1 came in.
  EXPECT_FALSE(menus[2].in_worktree);
  EXPECT_TRUE(menus[3].in_worktree);
}

TEST(WorkspaceMenu, AWorkspaceOutsideTheWorktreesIsNotInOne) {
  WorktreeWindow w;
  const WorkspaceTarget main_checkout{
      "local", "w1", "repo", (w.f.shell().daemon_home() / "repo").string(), "main", 1};
  w.right_click(main_checkout);
  const WorktreeKey key{"local", "w1"};
  ASSERT_TRUE(
      w.f.tick_until(w.view, [&](const KorvoView& v) { return v.core.worktree_status.contains(key); }));
  // The key is present but has no value: the path matched the entry marked main, which does not
  // count as a worktree.
  EXPECT_EQ(w.view->core.worktree_status.at(key), std::nullopt);
  w.right_click(main_checkout);
  EXPECT_FALSE(w.f.menus->requests.back().in_worktree);
}

TEST(WorkspaceMenu, ASavedWorkspacesMenuSaysWhetherItIsPinned) {
  AttachFixture f;
  auto view = f.open_window();
  view->settings.sidebar_workspace_paths = true;
  // The pin has no trailing slash, while the first menu below asks for "/srv/app/" and must still
  // be found pinned. Its target keeps the slash as given.
  set_pin(view, "local", "/srv/app", true);
  view->menu_prompt.emplace();
  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    show_workspace_menu(v, cx, "local", "/srv/app/", "app");
    show_workspace_menu(v, cx, "local", "/srv/web", "web");
  });
  EXPECT_FALSE(view->menu_prompt) << "an open prompt is dropped";
  const auto& menus = f.menus->requests;
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].target, MenuTarget(SavedWorkspaceTarget{"local", "/srv/app/", "app", true}));
  EXPECT_EQ(menus[1].target, MenuTarget(SavedWorkspaceTarget{"local", "/srv/web", "web", false}));
  EXPECT_FALSE(menus[0].show_paths) << "paths are a sidebar row's";
  EXPECT_FALSE(menus[0].in_worktree);

  // Without a branch this row starts no lookup. It shows that the path setting, ignored for the
  // saved workspaces above, does reach a sidebar row.
  const WorkspaceTarget row{"local", "w9", "app", "/srv/app", std::nullopt, 1};
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { open_workspace_menu(v, cx, row); });
  EXPECT_TRUE(f.menus->requests.back().show_paths);
}

}  // namespace
}  // namespace korvo::gui
