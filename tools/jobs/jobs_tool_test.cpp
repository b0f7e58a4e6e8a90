// tools/jobs/jobs_tool_test.cpp — the command line of korvo-jobs: a job run against a scripted
// daemon, the jobs without a socket, and usage errors.
#include "tools/jobs/jobs_tool.h"

#include <gtest/gtest.h>

#include "testing/scripted_api.h"

namespace korvo::tools::jobs {
namespace {

// Calls `run` in-process with the words a shell would pass, and checks the exit code and printed
// text. The first two tests add --socket with the path of a scripted daemon, so the jobs get real
// answers; the last leaves the daemon out or gives words that do not parse. There, code 1 marks a
// job that started and failed, and code 2 marks words that were refused.
TEST(JobsTool, RunsAJobAndPrintsItsMessage) {
  korvo_testing::ScriptedApi api;
  // `std::get` throws when the endpoint is not a Unix socket, so the test stops here rather than
  // run without a usable path.
  const auto& endpoint =
      std::get<korvo_client::control::UnixEndpoint>(api.client.endpoint().kind());
  auto result = run({"close-pane", "%3", "build", "--socket", endpoint.path.string()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "closed build\n");
  EXPECT_EQ(api.lines().size(), 1u);
}

TEST(JobsTool, RunsTheChangesAndHistoryJobs) {
  korvo_testing::ScriptedApi api;
  // Each of the two listing jobs is answered by two methods: `changes` joins the diff.list files
  // with the diff.note.list count, and `history` joins the git.status branch with the git.log
  // commits. The empty notes array is what prints "0 notes".
  api.answer_result("diff.list", R"({"repo":"/src/app","files":[{"path":"a.txt","layer":"worktree","status":"M"}]})");
  api.answer_result("diff.note.list", R"({"notes":[]})");
  api.answer_result("git.status", R"({"branch":"main"})");
  api.answer_result("git.log", R"({"commits":[{"sha":"abc1","subject":"first"}]})");
  const auto& endpoint =
      std::get<korvo_client::control::UnixEndpoint>(api.client.endpoint().kind());
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"changes", "rescan"}, "/src/app\nM a.txt\n0 notes\n"},
      {{"note-reopen", "n1"}, "Note reopened\n"},
      {{"note-send", "%4", "claude", "n1"}, "Sent to claude\n"},
      {{"history"}, "main\nabc1 first\n"},
  };
  for (const auto& k : cases) {
    auto args = k.args;
    // The socket goes after the job's own words, on a copy, since the table row is const.
    args.insert(args.end(), {"--socket", endpoint.path.string()});
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out, k.out);
  }
}

TEST(JobsTool, WithoutASocketAndWithBadWords) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string starts;
  } cases[] = {
      {{"task-deps", "t1"}, 1, "error: Could not reach the daemon; the arrow stays"},
      {{"task-rows"}, 1, "error: could not reach the machine"},
      {{}, 2, "usage: korvo-jobs"},
      {{"nope"}, 2, "korvo-jobs: unknown job \"nope\""},
      {{"close-pane", "%3"}, 2, "usage: korvo-jobs"},
      {{"new-worktree", "x", "b"}, 2, "usage: korvo-jobs"},
      {{"task-op", "fly", "t1", "w"}, 2, "usage: korvo-jobs"},
      {{"close-focused", "--socket"}, 2, "usage: korvo-jobs"},
      {{"note-remove", "n1"}, 1, "error: Could not reach the daemon"},
      {{"stage", "/nonexistent-korvo-repo", "a"}, 1, "error: fatal: cannot change to"},
      {{"stage", "/src"}, 2, "usage: korvo-jobs"},
      {{"hunks", "sideways", "a"}, 2, "usage: korvo-jobs"},
      {{"delete-worktree", "/w", "w", "maybe"}, 2, "usage: korvo-jobs"},
      {{"kill", "x", "80"}, 2, "usage: korvo-jobs"},
  };
  for (const auto& k : cases) {
    auto result = run(k.args);
    EXPECT_EQ(result.exit_code, k.code) << result.out;
    // Only the start is compared, because the usage text and the reasons from git or the socket
    // run on past it.
    EXPECT_TRUE(result.out.starts_with(k.starts)) << result.out;
  }
}

}  // namespace
}  // namespace korvo::tools::jobs
