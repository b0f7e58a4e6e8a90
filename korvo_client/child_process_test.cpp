#include "korvo_client/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>

#include <chrono>

#include <gtest/gtest.h>

#include "korvo_client/unique_fd.h"
#include "testing/temp_dir.h"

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

TEST(ChildProcess, InputReachesTheCommandWhileItsOutputIsRead) {
  // More than a pipe holds in each direction at once: writing and reading must interleave.
  const std::string big(3 << 20, 'k');
  RunOptions echo;
  echo.output_limit = 4 << 20;
  echo.input = big;
  auto echoed = run(sh("cat"), echo);
  ASSERT_TRUE(echoed) << echoed.error().message();
  EXPECT_TRUE(echoed->success());
  EXPECT_EQ(echoed->stdout_bytes.size(), big.size());

  // A command that stops reading early ends the feeding quietly instead of the program.
  RunOptions feed;
  feed.input = big;
  auto early = run(sh("head -c 5 >/dev/null; echo done"), feed);
  ASSERT_TRUE(early);
  EXPECT_TRUE(early->success());
  EXPECT_EQ(early->stdout_bytes, "done\n");
}

TEST(ChildProcess, InputFromADescriptorAndOutputToADescriptor) {
  korvo_testing::TempDir dir;
  const auto source = dir.path() / "in";
  const auto target = dir.path() / "out";
  korvo_testing::write_file(source, "line one\nline two\n");
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  RunOptions through;
  through.input_fd = in.get();
  through.stdout_fd = out.get();
  auto copied = run(sh("tr a-z A-Z"), through);
  ASSERT_TRUE(copied) << copied.error().message();
  EXPECT_TRUE(copied->success());
  EXPECT_FALSE(copied->input_error);
  EXPECT_EQ(copied->stdout_bytes, "");
  EXPECT_EQ(korvo_testing::read_file(target), "LINE ONE\nLINE TWO\n");

  // A descriptor that cannot be read ends the input and says why.
  UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  RunOptions unreadable;
  unreadable.input_fd = folder.get();
  auto failed = run(sh("wc -c"), unreadable);
  ASSERT_TRUE(failed);
  ASSERT_TRUE(failed->input_error);
  EXPECT_EQ(failed->input_error->os_error(), EISDIR);
  EXPECT_TRUE(failed->success());  // the command saw its input end, nothing worse
}

TEST(ChildProcess, MissingProgramIsAnError) {
  auto done = run(Command("/nonexistent/dasko"));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace korvo_client::child_process
