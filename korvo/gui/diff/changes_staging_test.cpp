// korvo/gui/diff/changes_staging_test.cpp — the Changes view's staging in a window whose daemon
// is a JSON-lines server on the real request socket, against a real repository: git runs on
// exactly the files' paths, however they read.
#include "korvo/gui/diff/changes_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "korvo/gui/diff/changes_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/child_process.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using diff_model::Layer;
using korvo_client::Json;
using testing::ChangesWindow;
using testing::files_list;
using testing::listed;
using testing::two_hunks;

// `git diff --cached --name-only` in `repo`.
std::string cached_names(const std::filesystem::path& repo) {
  auto out = korvo_client::child_process::run(korvo_client::Command("git")
                                                  .arg("-C")
                                                  .arg(repo.string())
                                                  .arg("diff")
                                                  .arg("--cached")
                                                  .arg("--name-only"));
  return out ? out->stdout_bytes : "?";
}

TEST(ChangesActions, StagingRunsGitOnExactlyTheFilesPaths) {
  namespace gs = jobs::git_support;
  if (!gs::git_installed()) GTEST_SKIP() << "git is not installed";
  korvo_testing::TempDir dir;
  gs::IsolatedGit isolated(dir.path());
  const auto repo = dir.path() / "repo";
  std::filesystem::create_directories(repo);
  ASSERT_TRUE(gs::git(repo, {"init", "-q"}));
  for (const char* name : {"-n *.md", "b.md", "old.txt"}) {
    std::ofstream(repo / name) << "one\n";
  }
  ASSERT_TRUE(gs::git(repo, {"add", "-A"}));
  ASSERT_TRUE(gs::git(repo, {"commit", "-qm", "start"}));
  std::ofstream(repo / "-n *.md") << "two\n";
  std::ofstream(repo / "b.md") << "two\n";

  ChangesWindow w;
  w.daemon.set(files_list(repo.string(),
                          Json::array({listed("-n *.md", "worktree"), listed("b.md", "worktree")})),
               Json::array(), two_hunks());
  w.load();
  // The list that follows the stage has the file staged: the view follows it there.
  w.key("S", "S");
  EXPECT_EQ(w.changes().status, "Staging -n *.md…");
  w.daemon.set_list(files_list(
      repo.string(), Json::array({listed("-n *.md", "staged"), listed("b.md", "worktree")})));
  w.tick_until([](KorvoView& v) {
    return v.pages.get<diff::ChangesView>().diff.selection ==
           diff_model::LayerPath{Layer::Staged, "-n *.md"};
  });
  EXPECT_EQ(cached_names(repo), "-n *.md\n");

  // A staged rename unstages both of its paths.
  ASSERT_TRUE(gs::git(repo, {"reset", "-q"}));
  ASSERT_TRUE(gs::git(repo, {"mv", "old.txt", "new.txt"}));
  Json renamed = listed("new.txt", "staged");
  renamed["old_path"] = "old.txt";
  w.daemon.set_list(files_list(repo.string(), Json::array({renamed})));
  w.settle();
  w.refetch();
  w.tick_until([](KorvoView& v) {
    return v.pages.get<diff::ChangesView>().diff.selection ==
           diff_model::LayerPath{Layer::Staged, "new.txt"};
  });
  w.key("S", "S");
  w.settle();
  EXPECT_EQ(cached_names(repo), "");

  // A machine without an SSH profile: the toast, and no git runs.
  ASSERT_TRUE(gs::git(repo, {"add", "-A"}));
  const std::string staged = cached_names(repo);
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    v.endpoint = "box";
    diff::diff_stage(v, cx, {Layer::Staged, "new.txt"}, true);
    v.endpoint.reset();
  });
  EXPECT_TRUE(w.toasted("This machine has no SSH profile to read files over"));
  EXPECT_TRUE(w.changes().status.empty());
  EXPECT_EQ(cached_names(repo), staged);
}

}  // namespace
}  // namespace korvo::gui
