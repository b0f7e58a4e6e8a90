// Tests of the gh command runner: the script it builds, and real runs through /bin/sh with
// input, exit codes, a missing folder, a time limit and the network log.
#include "korvo_client/github/run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <iterator>
#include <thread>

#include "korvo_client/netlog.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::github {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;

// Compares the script text exactly in the first test, then runs real programs through run_command
// and looks at what comes back. Those runs get a temporary HOME from RunDir, which the script's
// search path and tilde handling read. The time limit tests have the child write a process id to a
// file, so that the process can be asked about after the run has given up. kPreamble repeats the
// script's opening word for word, so a change there must be made here too.
constexpr std::string_view kPreamble =
    "PATH=\"$PATH:/opt/homebrew/bin:/usr/local/bin:/usr/bin:$HOME/.local/bin:"
    "$HOME/.local/share/mise/shims:$HOME/.cargo/bin\"\n"
    "export PATH GH_PROMPT_DISABLED=1 GH_NO_UPDATE_NOTIFIER=1 GH_PAGER=cat PAGER=cat NO_COLOR=1 "
    "GIT_TERMINAL_PROMPT=0\n";

TEST(CommandScript, QuotesEveryWordAndChangesFolderOnlyWhenOneIsGiven) {
  // Appended rather than added: g++ 12 warns falsely on a long literal added to a string.
  std::string plain(kPreamble);
  plain.append("exec 'gh' 'pr' 'view'");
  // A folder of only spaces and tabs counts as none, so no cd lines appear.
  EXPECT_EQ(command_script("  \t", "gh", {"pr", "view"}), plain);
  std::string in_folder(kPreamble);
  in_folder.append(
      "dir='/src/it'\\''s here'\n"
      "case $dir in \"~\") dir=$HOME;; \"~/\"*) dir=$HOME/${dir#\"~/\"};; esac\n"
      "cd -- \"$dir\" 2>/dev/null || { echo \"no such directory: $dir\" >&2; exit 66; }\n"
      "exec 'git' 'log' 'a'\\''b' ''");
  // The folder is trimmed before it is quoted, and an empty argument still yields '' so that the
  // program receives it as a word.
  EXPECT_EQ(command_script(" /src/it's here ", "git", {"log", "a'b", ""}), in_folder);
}

// Member order matters: env reads dir's path while it is built, so dir must be declared first.
struct RunDir {
  korvo_testing::TempDir dir;
  korvo_testing::ScopedEnv env{{"HOME", dir.path().string()}};
};

TEST(RunCommand, FeedsInputReadsBothStreamsAndKeepsTheExitCode) {
  RunDir r;
  // \377 is the single byte 0xFF, which is never valid UTF-8, so it must come back as U+FFFD, the
  // bytes EF BF BD.
  const auto echoed = run_command({"", std::nullopt}, 10, "sh",
                                  {"-c", "cat; printf 'oops\\377' >&2; exit 3"}, "in\nput");
  ASSERT_TRUE(echoed) << echoed.error();
  EXPECT_EQ(echoed->stdout_text, "in\nput");
  EXPECT_EQ(echoed->stderr_text, "oops\xEF\xBF\xBD");
  EXPECT_EQ(echoed->code, 3);

  // Without input the child reads the null device; with empty input, an empty pipe.
  const std::vector<std::string> kind = {"-c", "test -p /dev/stdin && echo pipe || echo other"};
  const auto none = run_command({"", std::nullopt}, 10, "sh", kind, std::nullopt);
  const auto empty = run_command({"", std::nullopt}, 10, "sh", kind, "");
  ASSERT_TRUE(none && empty);
  EXPECT_EQ(none->stdout_text, "other\n");
  EXPECT_EQ(empty->stdout_text, "pipe\n");

  // The script execs this shell, so $$ is the direct child: the signal ends it and no exit code is
  // left.
  const auto killed = run_command({"", std::nullopt}, 10, "sh", {"-c", "kill -9 $$"}, "");
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->code, std::nullopt);
}

TEST(RunCommand, RunsInTheFolderWithTildeFromHomeAndNamesAMissingOne) {
  RunDir r;
  fs::create_directories(r.dir.path() / "sub dir");
  const auto here = run_command({"~/sub dir", std::nullopt}, 10, "pwd", {}, std::nullopt);
  ASSERT_TRUE(here);
  EXPECT_EQ(here->stdout_text, (r.dir.path() / "sub dir").string() + "\n");

  // $(id) must come back as typed, which shows that the shell did not run it as a command.
  const auto missing = run_command({"/no/such $(id)", std::nullopt}, 10, "pwd", {}, std::nullopt);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->code, 66);
  EXPECT_EQ(missing->stderr_text, "no such directory: /no/such $(id)\n");
}

TEST(RunCommand, ChildThatPrintsBeforeReadingItsInputStillEnds) {
  RunDir r;
  // 300,000 bytes is more than a Linux pipe holds by default (65,536), here in both directions. A
  // runner that wrote all its input before reading would wait for the child while the child waited
  // for it.
  const std::string input(300'000, 'x');
  const auto done =
      run_command({"", std::nullopt}, 20, "sh",
                  {"-c", "head -c 300000 /dev/zero; cat >/dev/null; echo ok >&2"}, input);
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done->stdout_text.size(), 300'000u);
  EXPECT_EQ(done->stderr_text, "ok\n");
}

TEST(RunCommand, ChildPastTheLimitIsKilledAndReapedAfterTheLimit) {
  RunDir r;
  const fs::path pid_file = r.dir.path() / "pid";
  const auto started = std::chrono::steady_clock::now();
  // exec lets sleep keep the shell's process id, so the file names the very process that must be
  // gone.
  const auto done =
      run_command({"", std::nullopt}, 1, "sh",
                  {"-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 30"}, "unread");
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "GitHub did not answer in time.");
  EXPECT_GE(took, std::chrono::seconds(1));
  EXPECT_LT(took, std::chrono::seconds(5));
  const pid_t pid = std::stoi(read_file(pid_file));
  // Signal 0 only asks whether the process exists. A killed child that nobody reaped would still
  // answer, so ESRCH proves the reaping too.
  EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "the child was left behind";
}

// The listing itself holds a descriptor open while it counts, so only the difference between two
// calls means anything.
std::size_t open_descriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(RunCommand, ProcessThatLeftTheGroupDoesNotKeepOurPipesOpen) {
  RunDir r;
  // The escaped process is orphaned when the group dies; this process takes it in to reap it.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const fs::path pid_file = r.dir.path() / "escaped";
  const std::size_t before = open_descriptors();
  // setsid moves the background sleep into a new session and process group, so killing the child's
  // group does not reach it.
  const auto done =
      run_command({"", std::nullopt}, 1, "sh",
                  {"-c", "setsid sleep 30 & echo $! > '" + pid_file.string() + "'; exec sleep 30"},
                  std::nullopt);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "GitHub did not answer in time.");
  // The readers close their ends as soon as the run gives up, though the escaped process, in a
  // session of its own, still holds the write ends.
  const pid_t escaped = std::stoi(read_file(pid_file));
  EXPECT_EQ(::kill(escaped, 0), 0) << "the escaped process should still run";
  std::size_t after = open_descriptors();
  // The readers may let go slightly after run_command returns, so the count is polled for up to
  // 100 × 10 ms, one second.
  for (int i = 0; i < 100 && after > before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    after = open_descriptors();
  }
  EXPECT_EQ(after, before);
  ::kill(escaped, SIGKILL);
  ::waitpid(escaped, nullptr, 0);
}

TEST(RunCommand, OnlyRunsOfGhAreNotedInTheNetworkLog) {
  RunDir r;
  korvo_testing::TempDir bin;
  write_file(bin.path() / "gh", "#!/bin/sh\nexit 0\n");
  ::chmod((bin.path() / "gh").c_str(), 0755);
  // The script adds its folders after $PATH, so the fake gh in front is found before an installed
  // one.
  korvo_testing::ScopedEnv path{{"PATH", bin.path().string() + ":/usr/bin:/bin"}};

  const auto before = netlog::call_counts(netlog::Kind::GitHub);
  ASSERT_TRUE(run_command({"", std::nullopt}, 10, "git", {"--version"}, std::nullopt));
  EXPECT_EQ(netlog::call_counts(netlog::Kind::GitHub), before);
  ASSERT_TRUE(
      run_command({"", std::nullopt}, 10, "gh", {"pr", "view", "3", "--json", "x"}, std::nullopt));
  EXPECT_EQ(netlog::call_counts(netlog::Kind::GitHub), before + 1);
  bool found = false;
  for (const auto& entry : netlog::recent(20)) {
    if (entry.kind != netlog::Kind::GitHub) continue;
    EXPECT_EQ(entry.label, "local");
    EXPECT_EQ(entry.detail, "pr view");
    EXPECT_TRUE(entry.ok);
    found = true;
    break;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace korvo_client::github
