// korvo/gui/jobs/history_jobs_test.cpp — the History tab's jobs against a scripted daemon and a
// repository made with git: a failing log leaves the status with no commits, a reason instead of
// a host is the report and calls nothing, a list without a folder names no repository, and a
// commit is read from the folder the daemon names.
#include "korvo/gui/jobs/history_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo_client/git.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

TEST(HistoryStatusJob, AFailingLogGivesTheStatusWithoutCommits) {
  ScriptedApi api;
  api.answer_result("git.status", R"({"branch":"main","ahead":2})");
  api.answer_result("git.log", R"({"commits":[{"sha":"abc1","subject":"first"}]})");
  auto shown = std::get<HistoryStatus>(history_status(api.client, 30));
  ASSERT_TRUE(shown.status.has_value()) << shown.status.error();
  EXPECT_EQ(shown.status->status.branch, "main");
  ASSERT_EQ(shown.status->commits.size(), 1u);
  EXPECT_EQ(shown.status->commits[0].sha, "abc1");
  // Request 0 is "git.status" and request 1 "git.log", so this also pins their order. The limit
  // travels as "n".
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines().at(1))["params"]["n"], 30);

  // Only the log's answer is replaced. The status reply set above still serves, hence `ahead` is 2
  // again.
  api.answer("git.log", Reply::error("git", "bad revision"));
  shown = std::get<HistoryStatus>(history_status(api.client, 30));
  ASSERT_TRUE(shown.status.has_value());
  EXPECT_EQ(shown.status->status.ahead, 2u);
  EXPECT_TRUE(shown.status->commits.empty());

  // With the status failing, its error is the whole report, prefixed by the client's own wording.
  api.answer("git.status", Reply::error("git", "not a repository"));
  shown = std::get<HistoryStatus>(history_status(api.client, 30));
  EXPECT_EQ(shown.status.error(), "control API error: git: not a repository");
  EXPECT_EQ(std::get<HistoryStatus>(history_status(std::nullopt, 30)).status.error(),
            "Could not reach the daemon");
}

TEST(CommitContentsJob, ReportsWhyBeforeCallingAnything) {
  ScriptedApi api;
  const std::string reason =
      "Commit contents are only available on this computer and on SSH machines";
  // A working client is passed on purpose: the missing host alone must decide the answer, and the
  // empty request list below shows that the daemon was not asked.
  auto shown = std::get<CommitShown>(commit_contents(api.client, std::unexpected(reason), "abc1"));
  EXPECT_EQ(shown.hash, "abc1");
  EXPECT_EQ(shown.commit.error(), reason);
  EXPECT_TRUE(api.lines().empty());

  // `HostTarget{}` holds no host, meaning this computer, so here the host is fine and only the
  // daemon is missing.
  EXPECT_EQ(std::get<CommitShown>(commit_contents(std::nullopt, HostTarget{}, "abc1")).commit.error(),
            "Could not reach the daemon");

  // A reply without "repo" leaves the folder empty, which is reported instead of running git with
  // no folder.
  api.answer_result("diff.list", R"({"branch":"main","files":[]})");
  EXPECT_EQ(std::get<CommitShown>(commit_contents(api.client, HostTarget{}, "abc1")).commit.error(),
            "The daemon reported no repository");
  api.answer("diff.list", Reply::error("git", "broken"));
  EXPECT_EQ(std::get<CommitShown>(commit_contents(api.client, HostTarget{}, "abc1")).commit.error(),
            "control API error: git: broken");
}

TEST(CommitContentsJob, ReadsTheCommitInTheFolderTheDaemonNames) {
  if (!git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  korvo_testing::TempDir dir;
  // Symbolic links are resolved first so that the ceiling given to git and the folder it works in
  // are spelled alike.
  const auto repo = std::filesystem::canonical(dir.path());
  // Has to live before the first git call and through the last: it supplies the name and email
  // that the commit needs, and the job's own git inherits the same environment.
  git_support::IsolatedGit isolated(repo);
  ASSERT_TRUE(git_support::git(repo, {"init", "-q"}));
  korvo_testing::write_file(repo / "a.txt", "one\n");
  ASSERT_TRUE(git_support::git(repo, {"add", "a.txt"}));
  ASSERT_TRUE(git_support::git(repo, {"commit", "-q", "-m", "add a"}));
  auto head = korvo_client::git::run_in_dir(nullptr, repo.string(), {"rev-parse", "HEAD"});
  ASSERT_TRUE(head.has_value());
  // `rev-parse` ends its output with a line feed, which must not become part of the hash.
  head->pop_back();

  ScriptedApi api;
  // The list of files is empty although the commit has one. The daemon's reply is used for its
  // folder only, so "a.txt" below can come from nowhere but git.
  korvo_client::Json list = {{"repo", repo.string()}, {"files", korvo_client::Json::array()}};
  api.answer("diff.list", Reply::result(list));
  const auto shown = std::get<CommitShown>(commit_contents(api.client, HostTarget{}, *head));
  ASSERT_TRUE(shown.commit.has_value()) << shown.commit.error();
  EXPECT_EQ(shown.commit->message, "add a");
  ASSERT_EQ(shown.commit->files.size(), 1u);
  EXPECT_EQ(shown.commit->files[0].path, "a.txt");
}

}  // namespace
}  // namespace korvo::gui::jobs
