#include "korvo_client/child_process.h"

#include <sys/wait.h>

#include <chrono>

#include <gtest/gtest.h>

namespace korvo_client::child_process {
namespace {

Command sh(std::string script) { return Command("/bin/sh").arg("-c").arg(std::move(script)); }

TEST(ChildProcess, CollectsOutputAndExitStatus) {
  auto done = run(sh("printf out; printf '  broken \\n' >&2; exit 3"));
  ASSERT_TRUE(done) << done.error().message();
  EXPECT_FALSE(done->success());
  EXPECT_EQ(WEXITSTATUS(done->wait_status), 3);
  EXPECT_EQ(done->stdout_bytes, "out");
  EXPECT_EQ(done->stderr_text(), "broken");

  auto ok = run(sh("exit 0"));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->success());
  EXPECT_EQ(ok->stderr_text(), "");
}

TEST(ChildProcess, BackgroundProcessHoldingThePipesDoesNotHoldUpTheWait) {
  // Like a daemon's start command: it leaves a server behind that inherited its output pipes.
  const auto start = std::chrono::steady_clock::now();
  auto done = run(sh("sleep 3 & echo started; echo note >&2"));
  ASSERT_TRUE(done) << done.error().message();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(done->success());
  EXPECT_EQ(done->stdout_bytes, "started\n");
  EXPECT_EQ(done->stderr_text(), "note");
}

TEST(ChildProcess, StandardInputIsEmpty) {
  auto done = run(sh("cat; echo end"));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->stdout_bytes, "end\n");
}

TEST(ChildProcess, OutputIsBoundedButDrained) {
  auto done = run(sh("head -c 3000000 /dev/zero"));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->success());  // the child was never stalled on a full pipe
  EXPECT_EQ(done->stdout_bytes.size(), kOutputLimit);
}

TEST(ChildProcess, OverflowKillStopsTheCommandAtTheLimit) {
  // `yes` never ends on its own: only the kill at the limit lets run() return.
  auto endless = run(sh("yes"), 1000, Overflow::Kill);
  ASSERT_TRUE(endless);
  EXPECT_TRUE(endless->stdout_cut);
  EXPECT_EQ(endless->stdout_bytes.size(), 1000u);
  EXPECT_TRUE(WIFSIGNALED(endless->wait_status));

  auto exact = run(sh("head -c 1000 /dev/zero"), 1000, Overflow::Kill);
  ASSERT_TRUE(exact);
  EXPECT_FALSE(exact->stdout_cut);
  EXPECT_TRUE(exact->success());
  EXPECT_EQ(exact->stdout_bytes.size(), 1000u);
}

TEST(ChildProcess, MissingProgramIsAnError) {
  auto done = run(Command("/nonexistent/dasko"));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace korvo_client::child_process
