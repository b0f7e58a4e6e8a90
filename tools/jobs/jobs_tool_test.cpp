// tools/jobs/jobs_tool_test.cpp — the command line of korvo-jobs: a job run against a scripted
// daemon, the jobs without a socket, and usage errors.
#include "tools/jobs/jobs_tool.h"

#include <gtest/gtest.h>

#include "testing/scripted_api.h"

namespace korvo::tools::jobs {
namespace {

TEST(JobsTool, RunsAJobAndPrintsItsMessage) {
  korvo_testing::ScriptedApi api;
  const auto& endpoint =
      std::get<korvo_client::control::UnixEndpoint>(api.client.endpoint().kind());
  auto result = run({"close-pane", "%3", "build", "--socket", endpoint.path.string()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "closed build\n");
  EXPECT_EQ(api.lines().size(), 1u);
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
  };
  for (const auto& k : cases) {
    auto result = run(k.args);
    EXPECT_EQ(result.exit_code, k.code) << result.out;
    EXPECT_TRUE(result.out.starts_with(k.starts)) << result.out;
  }
}

}  // namespace
}  // namespace korvo::tools::jobs
