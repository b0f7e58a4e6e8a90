// korvo/gui/jobs/worktree_jobs_test.cpp — deleting a worktree made with git in a temporary folder,
// against a scripted daemon: what each pass reports, the removal it asks for (and whether by
// force), and what the discarding pass leaves of the worktree's changes.
#include "korvo/gui/jobs/worktree_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "korvo/gui/jobs/git_test_support.h"
#include "korvo_client/git.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

namespace fs = std::filesystem;
using git_support::git;
using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;
using korvo_testing::write_file;

// The params of every request the daemon received; each must be "worktree.remove".
std::vector<Json> removals(const ScriptedApi& api) {
  std::vector<Json> out;
  for (const auto& line : api.lines()) {
    const Json request = korvo_client::parse_json_or_discarded(line);
    // EXPECT rather than ASSERT, because ASSERT_* can only be used in functions that return void;
    // a wrong method is reported and the remaining lines are still collected.
    EXPECT_EQ(request["method"], "worktree.remove");
    out.push_back(request["params"]);
  }
  return out;
}

// A report as one line: "notice: …", "error: …", "confirm {path} {label}: {notice}" or
// "in use {path} {label}: {notice} / {reason}".
std::string report_of(const PaneMessage& message) {
  if (const auto* blocked = std::get_if<WorktreeDeleteNotice>(&message)) {
    const std::string head = blocked->path + " " + blocked->label + ": " + blocked->notice;
    // Tested before `in_use`, so a notice that asks to confirm is never reported as in use.
    if (blocked->confirm) return "confirm " + head;
    return "in use " + head + " / " + blocked->in_use.value_or("<none>");
  }
  // The third alternative of PaneMessage, WorktreeListOutcome, makes std::get throw, which fails
  // the test.
  const auto& o = std::get<PaneOutcome>(message);
  return o.error ? "error: " + *o.error : "notice: " + o.notice.value_or("");
}

// A repository with one commit and a worktree "feat" beside it, git kept from the user's
// configuration and from any repository above the temporary folder.
class DeleteWorktree : public testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running.
    if (!git_support::git_installed()) GTEST_SKIP() << "git is not installed";
    const fs::path repo = root_ / "app";
    fs::create_directories(repo);
    ASSERT_TRUE(git(repo, {"init", "-q", "-b", "main"}));
    write_file(repo / "README", "first\n");
    ASSERT_TRUE(git(repo, {"add", "README"}));
    ASSERT_TRUE(git(repo, {"commit", "-q", "-m", "first"}));
    // Has to follow the commit, which the new branch "feat" starts from; git creates the `tree_`
    // folder itself.
    ASSERT_TRUE(git(repo, {"worktree", "add", "-q", "-b", "feat", tree_.string()}));
  }

  // One change for each step of the discard: `reset --hard` restores the edited README, `clean -f`
  // removes the untracked file, and the untracked folder goes only with `-d`.
  void make_dirty() const {
    write_file(tree_ / "README", "edited\n");
    write_file(tree_ / "notes.txt", "untracked\n");
    write_file(tree_ / "scratch" / "a.txt", "untracked folder\n");
  }

  WorktreeDelete request(bool confirmed = false, bool discard = false) const {
    return WorktreeDelete{tree_.string(), "feat", confirmed, discard};
  }

  korvo_testing::TempDir dir_;
  // Symbolic links are resolved so that the paths compared in the tests have one spelling. The
  // order of these members matters: `root_` needs `dir_`, `tree_` and `git_env_` need `root_`, and
  // destruction in reverse ends the git isolation before the folder goes.
  const fs::path root_ = fs::canonical(dir_.path());
  const fs::path tree_ = root_ / "feat";
  git_support::IsolatedGit git_env_{root_};
};

// Pairs the state of the worktree with the daemon's answer. A dirty tree alone asks nothing: when
// the daemon accepts, the deletion is reported. An in-use refusal wins over dirtiness, as in
// "dirty, in use", which yields a reason and no confirmation. An in-use refusal with empty text
// still gives a reason, "it is still in use".
TEST_F(DeleteWorktree, FirstPassRemovesWithoutForceAndAsksOnlyWhenChangesBlockIt) {
  const struct {
    const char* name;
    bool dirty;
    Reply reply;
    std::string text;
  } kCases[] = {
      {"clean, removed", false, Reply::result(nullptr), "notice: deleted worktree feat"},
      {"dirty, removed", true, Reply::result(nullptr), "notice: deleted worktree feat"},
      {"clean, refused", false, Reply::error("busy", "later"),
       "error: control API error: busy: later"},
      {"dirty, refused", true, Reply::error("dirty", "has changes"),
       "confirm " + tree_.string() + " feat: feat has uncommitted changes"},
      {"dirty, in use", true, Reply::error("worktree_in_use", "2 panes still run in it: %3, %4"),
       "in use " + tree_.string() + " feat: feat is still in use / 2 panes still run in it: %3, %4"},
      {"clean, in use without a reason", false, Reply::error("worktree_in_use", ""),
       "in use " + tree_.string() + " feat: feat is still in use / it is still in use"},
      {"clean, in use by a pane", false, Reply::error("worktree_in_use", "pane 3"),
       "in use " + tree_.string() + " feat: feat is still in use / pane 3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.dirty) {
      make_dirty();
    } else {
      // The scripted daemon only answers and leaves the folder in place, so the cases share one
      // worktree and a clean case has to undo what an earlier dirty one wrote.
      ASSERT_TRUE(git(tree_, {"reset", "-q", "--hard"}) && git(tree_, {"clean", "-qfd"}));
    }
    // A new daemon for each case, so the count of one below covers this case's requests alone.
    ScriptedApi api;
    api.answer("worktree.remove", c.reply);
    EXPECT_EQ(report_of(delete_worktree(std::nullopt, api.client, request())), c.text);
    const auto sent = removals(api);
    // Fatal, because `sent[0]` below would be out of range if nothing was sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Json({{"path", tree_.string()}, {"force", false}}));
  }
}

// No answer is scripted, so the expected notice rests on the daemon's default reply being a
// success. The folder outlives the reported deletion, which lets the test look at what reset and
// clean left in it.
TEST_F(DeleteWorktree, ConfirmedDiscardThrowsTheChangesAwayThenForces) {
  make_dirty();
  ScriptedApi api;
  EXPECT_EQ(report_of(delete_worktree(std::nullopt, api.client, request(true, true))),
            "notice: deleted worktree feat");
  EXPECT_EQ(korvo_testing::read_file(tree_ / "README"), "first\n");
  EXPECT_FALSE(fs::exists(tree_ / "notes.txt"));
  EXPECT_FALSE(fs::exists(tree_ / "scratch"));
  // Equal only when git succeeded and printed nothing; a failed run holds an error and compares
  // unequal.
  EXPECT_EQ(korvo_client::git::run_in_dir(nullptr, tree_.string(), {"status", "--porcelain"}),
            std::string());
  EXPECT_EQ(removals(api), std::vector<Json>{Json({{"path", tree_.string()}, {"force", true}})});
}

// In the confirmed pass a refusal is a plain error even though the tree is dirty: there is no
// second request to confirm. Without `discard` no git command runs, so both the edit and the
// untracked file survive the refused removal.
TEST_F(DeleteWorktree, ConfirmedWithoutDiscardKeepsTheChangesAndReportsARefusal) {
  make_dirty();
  ScriptedApi api;
  api.answer("worktree.remove", Reply::error("locked", "worktree is locked"));
  EXPECT_EQ(report_of(delete_worktree(std::nullopt, api.client, request(true, false))),
            "error: control API error: locked: worktree is locked");
  EXPECT_EQ(korvo_testing::read_file(tree_ / "README"), "edited\n");
  EXPECT_TRUE(fs::exists(tree_ / "notes.txt"));
  EXPECT_EQ(removals(api), std::vector<Json>{Json({{"path", tree_.string()}, {"force", true}})});
}

// The folder lies beside the repository, not inside it, so git finds none by walking up.
// Unconfirmed, `status` is what fails and `discard` is ignored; confirmed, `reset` fails. Both
// return before the daemon is asked.
TEST_F(DeleteWorktree, AGitFailureIsTheReportAndNothingIsRemoved) {
  const fs::path plain = root_ / "plain";
  fs::create_directories(plain);
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "discarding" : "status");
    ScriptedApi api;
    const WorktreeDelete not_a_repo{plain.string(), "plain", confirmed, true};
    const std::string text = report_of(delete_worktree(std::nullopt, api.client, not_a_repo));
    EXPECT_TRUE(text.starts_with("error: fatal: not a git repository")) << text;
    EXPECT_TRUE(api.lines().empty());
  }
}

TEST_F(DeleteWorktree, AResetBlockedByAStaleIndexLockRemovesNothing) {
  make_dirty();
  // A linked worktree keeps its own index under the main repository's .git/worktrees, and git
  // refuses to write an index whose lock file already exists.
  const fs::path lock = root_ / "app" / ".git" / "worktrees" / "feat" / "index.lock";
  // Checks that git really uses this folder; a lock written elsewhere would block nothing.
  ASSERT_TRUE(fs::exists(lock.parent_path()));
  write_file(lock, "");
  ScriptedApi api;
  const std::string text = report_of(delete_worktree(std::nullopt, api.client, request(true, true)));
  EXPECT_TRUE(text.starts_with("error: ")) << text;
  EXPECT_NE(text.find("index.lock"), std::string::npos) << text;
  EXPECT_TRUE(api.lines().empty());
  // The untracked file is still there because the failed reset returns before `clean` runs.
  EXPECT_TRUE(fs::exists(tree_ / "notes.txt"));
}

// The target is checked before either pass is chosen, so even a confirmed discard leaves the
// changes alone.
TEST_F(DeleteWorktree, WithoutADaemonRunsNothing) {
  make_dirty();
  EXPECT_EQ(report_of(delete_worktree(std::nullopt, std::nullopt, request(true, true))),
            "error: Could not reach the daemon");
  EXPECT_TRUE(fs::exists(tree_ / "notes.txt"));
}

}  // namespace
}  // namespace korvo::gui::jobs
