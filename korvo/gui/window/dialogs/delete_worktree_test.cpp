// Deleting a worktree from its workspace's menu: refused while its status is unknown or an
// agent works inside it, else its first pass goes to the daemon.
#include "korvo/gui/window/menus/menu_commands.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/attached_window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/messages.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_client::control::AgentInfo;
using korvo_testing::TempDir;
using testing::AttachedWindow;
using testing::has_toast;

// A repository with a worktree, and an agent of another workspace working inside it through a
// symbolic link.
TEST(DeleteWorktree, APaneInsideBlocksItAndOtherwiseTheFirstPassIsSent) {
  // The fixture shells out to git, so a computer where `git --version` fails skips the test
  // instead of failing it.
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no git";
  TempDir dir;
  const auto repo = dir.path() / "repo";
  const auto tree = dir.path() / "tree";
  // The commit brings its own name and email through `-c`, so it works where git has no identity
  // configured. It is empty but still needed: `worktree add -b feature` has to have a commit to
  // start the new branch from.
  const std::string setup = "git init -q " + repo.string() + " && cd " + repo.string() +
                            " && git -c user.name=t -c user.email=t@t commit -q --allow-empty -m a"
                            " && git worktree add -q " + tree.string() + " -b feature";
  ASSERT_EQ(std::system(setup.c_str()), 0);
  std::filesystem::create_directories(tree / "src");
  // The link sits beside the worktree, not under it. The path of an agent started through it does
  // not begin with the worktree's path, so comparing the texts alone would miss that agent.
  std::filesystem::create_directory_symlink(tree / "src", dir.path() / "link");

  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  const WorkspaceTarget workspace{"local", "w2", "feature", tree.string(), "feature", 2};
  // Nothing is recorded yet for workspace w2 on `local`, so the command ends in a toast and no
  // dialog opens.
  a.run([&](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, workspace, {MenuCommand::DeleteWorktree});
  });
  EXPECT_TRUE(has_toast(*a.w.view, "worktree status is still being checked"));
  EXPECT_FALSE(a.w.view->menu_prompt);

  a.w.view->core.worktree_status[{"local", "w2"}] = tree.string() + "/";
  AgentInfo other{.pane = "%9", .agent = "claude", .name = "reviewer", .workspace_id = "w1",
                  .cwd = (dir.path() / "link").string()};
  // This agent belongs to w2, the workspace being deleted, and works in the same checkout. It must
  // not block the deletion: the toast below names only `reviewer`, and with this agent alone in
  // the list the request is sent.
  AgentInfo own{.pane = "%2", .agent = "claude", .name = "builder", .workspace_id = "w2",
                .cwd = tree.string()};
  a.w.view->lists.agents = {own, other};
  a.w.view->lists.agents_received = true;
  a.run([&](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, workspace, {MenuCommand::DeleteWorktree});
  });
  ASSERT_TRUE(a.w.view->menu_prompt);
  // The dialog opens even with a foreign agent inside; the refusal comes only with the answer.
  a.answer("");
  EXPECT_TRUE(has_toast(*a.w.view,
                        "close reviewer first \xE2\x80\x94 it uses files inside this worktree"));

  // The refused answer has already taken the dialog away, so after the list changes the menu
  // command must run again before a second answer.
  a.w.view->lists.agents = {own};
  a.run([&](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, workspace, {MenuCommand::DeleteWorktree});
  });
  a.answer("");
  EXPECT_EQ(a.w.view->status_text, "deleting worktree feature…");
  ASSERT_TRUE(a.logged("\"method\":\"worktree.remove\""));
  // The first request must carry `force` as false, so that forcing never happens on the first
  // pass.
  EXPECT_NE(a.f.log_lines_containing("\"method\":\"worktree.remove\"")[0].find("\"force\":false"),
            std::string::npos);
}

}  // namespace
}  // namespace korvo::gui
