// The workspace actions' results as the pump applies them: the recent list an opened workspace
// leads, a worktree check that failed, and the confirmed removal of a worktree with changes.
#include "korvo/gui/home/home_prompt.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/home/home_window_test_support.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/session/workspace_results.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/settings.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_testing::TempDir;
using testing::HomePage;
using testing::RootWindow;
using testing::ServedWindow;
using Items = std::vector<std::string>;

// Posts `outcome` on the workspace actions' topic and runs the pump's step.
void deliver(RootWindow& w, jobs::WorkspaceStartMessage outcome) {
  // The message is posted first and the step runs at once on the same thread, so a test sees the
  // effects as soon as this returns, without a worker or a wait.
  jobs::post(w.view->results->workspace_start.tx, std::move(outcome));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { apply_workspace_results(v, cx); });
}

// Covers the length of the recent list, the handling of a folder opened twice and the toast of a
// refused opening.
TEST(WorkspaceResults, AWorkspaceOpenedOnItsEndpointLeadsTheRecentListOfEight) {
  HomePage page({});
  // Nine openings, w0 to w8, are one more than the list holds: w8 ends up first and w0, the
  // oldest, falls off.
  for (int i = 0; i < 9; ++i) {
    deliver(page.w, jobs::OpenWorkspaceOutcome{
                        std::nullopt,
                        jobs::OpenedOn{std::nullopt, "local", fmt::format("/srv/w{}", i), ""}});
  }
  // The same folder as w4 but with a trailing slash. It must count as a repeat: the old entry
  // goes, the new spelling leads, and the list still has eight entries with w1 last.
  deliver(page.w, jobs::OpenWorkspaceOutcome{
                      std::nullopt, jobs::OpenedOn{std::nullopt, "local", "/srv/w4/", ""}});
  std::vector<std::string> paths;
  // Read back from the settings on disk, so the test also fails if the opened workspace is not
  // saved.
  for (const auto& w : settings::Settings::load(page.f.config_dir()).recent_workspaces) {
    paths.push_back(w.path);
  }
  EXPECT_EQ(paths, (Items{"/srv/w4/", "/srv/w8", "/srv/w7", "/srv/w6", "/srv/w5", "/srv/w3",
                          "/srv/w2", "/srv/w1"}));
  // An error together with a place: the toast names the folder by the last part of its path,
  // "app", despite the trailing slash and the empty name.
  deliver(page.w, jobs::OpenWorkspaceOutcome{
                      "refused", jobs::OpenedOn{std::nullopt, "local", "/srv/app/", ""}});
  EXPECT_TRUE(testing::has_toast(*page.w.view, "Couldn't open app: refused"));
}

// A failed check must do two things: tell the person, and take the worktree off the pending set so
// it does not stay marked as being checked.
TEST(WorkspaceResults, AWorktreeCheckThatFailedSaysSo) {
  HomePage page({});
  // Stands for the check under way; the outcome below carries the same endpoint and workspace
  // pair, which is how the entry is found again.
  page.w.view->core.worktree_pending.insert({"local", "w1"});
  // Posted on the panes channel, not the workspace one, so this also shows that
  // apply_workspace_results goes on to the pane results.
  jobs::post(page.w.view->results->panes.tx,
             jobs::WorktreeListOutcome{{"local", "w1"}, std::unexpected("timed out"), {}});
  page.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { apply_workspace_results(v, cx); });
  EXPECT_TRUE(testing::has_toast(*page.w.view, "couldn't check worktree: timed out"));
  EXPECT_TRUE(page.w.view->core.worktree_pending.empty());
}

// Follows a removal from the notice about uncommitted changes through the confirmation dialog to
// the request the daemon receives.
TEST(WorkspaceResults, DeleteWorktreeAnywaySendsTheConfirmedRemoval) {
  ServedWindow s("{}");
  ASSERT_TRUE(s.attached);
  TempDir tree;  // the second pass discards the checkout's changes with git before the removal
  // Makes a real repository with one empty commit. Name and email are given on the command line,
  // so the commit does not depend on the git configuration of the machine running the test.
  ASSERT_EQ(std::system(fmt::format("cd '{}' && git init -q && git -c user.name=t -c "
                                    "user.email=t@t commit -q --allow-empty -m a",
                                    tree.path().string())
                            .c_str()),
            0);
  // The notice carries the path, the label, the reason and the workspace "w2" on "local"; applying
  // it must open a dialog rather than remove anything.
  jobs::post(
      s.w.view->results->panes.tx,
      jobs::WorktreeDeleteNotice{tree.path().string(), "tree", "tree has uncommitted changes",
                                 std::nullopt, true, "local", "w2"});
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { apply_workspace_results(v, cx); });
  // Asserted rather than expected, because the next lines read through the prompt.
  ASSERT_TRUE(s.w.view->menu_prompt);
  EXPECT_EQ(s.w.view->menu_prompt->title, "Delete Worktree Anyway");
  EXPECT_EQ(s.w.view->menu_prompt->kind_index(), 14u);
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { submit_dialog(v, cx); });
  // The removal runs after the dialog is submitted, so the window is ticked until the request
  // shows up in the log.
  ASSERT_TRUE(s.f.tick_until(s.w.view, [&](const KorvoView&) {
    return !s.f.log_lines_containing("\"method\":\"worktree.remove\"").empty();
  }));
  const auto removal = s.f.log_lines_containing("\"method\":\"worktree.remove\"")[0];
  // Confirming must send the forced form of the removal.
  EXPECT_NE(removal.find("\"force\":true"), std::string::npos) << removal;
}

}  // namespace
}  // namespace korvo::gui
