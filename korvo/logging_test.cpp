/*
 * Checks the logging module against real files in temporary directories, from parsing the level to
 * the record a dying process leaves. Level parsing and file rotation are tested in the test
 * process itself. Whatever installs process-wide state or ends the process runs in a forked child,
 * and the parent judges it by the wait status and the files left behind. The child bodies make no
 * gtest assertions, so a failure there has to show in one of those two.
 */
#include "korvo/logging.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "korvo_client/log.h"
#include "korvo_client/thread_name.h"
#include "testing/temp_dir.h"

namespace korvo::logging {
namespace {

using korvo_testing::read_file;

namespace fs = std::filesystem;

using korvo_testing::TempDir;

// Runs `body` in a forked child and returns its wait status, or nullopt when the child had not
// ended after `limit` (it is killed then): a crash record that blocks shows up as a hang.
std::optional<int> run_in_child(const std::function<void()>& body,
                                std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves through _exit, which runs no static destructors or atexit handlers, so
    // `body` must flush whatever the parent is going to read.
    body();
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // Polls with WNOHANG because a blocking waitpid could not give up at the deadline.
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return std::nullopt;
}

TEST(LevelFrom, TrimsAndIgnoresCase) {
  const struct {
    const char* value;
    spdlog::level::level_enum level;
  } kCases[] = {
      {nullptr, spdlog::level::warn},     {"", spdlog::level::warn},
      {" Debug ", spdlog::level::debug},  {"\tTRACE\n", spdlog::level::trace},
      {"info", spdlog::level::info},      {"Warn", spdlog::level::warn},
      {"error", spdlog::level::err},      {"off", spdlog::level::off},
      {"verbose", spdlog::level::warn},   {"de bug", spdlog::level::warn},
      {"debug\xff", spdlog::level::warn},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value == nullptr ? "(unset)" : c.value);
    EXPECT_EQ(level_from(c.value), c.level);
  }
}

TEST(StderrOutput, OnlyOnATerminalAndColouredUnlessNoColorHasAValue) {
  EXPECT_EQ(stderr_output(false, nullptr), std::nullopt);
  EXPECT_EQ(stderr_output(false, ""), std::nullopt);
  EXPECT_EQ(stderr_output(true, nullptr), StderrOutput::Coloured);
  EXPECT_EQ(stderr_output(true, ""), StderrOutput::Coloured);
  EXPECT_EQ(stderr_output(true, "1"), StderrOutput::Plain);
}

// The file starts 4 bytes short of kLimit (4194304), so a 10-byte record would reach 4194310 and
// has to rotate first.
TEST(RotatingFile, ARecordPastTheLimitMovesTheFileAsideFirst) {
  TempDir dir;
  const fs::path log = dir.path() / "korvo.log";
  const fs::path aside = dir.path() / "korvo.log.1";
  std::ofstream(log) << std::string(4194300, 'a');
  // Occupies the rotation target, so the size check on it below also proves that the rename
  // replaced it.
  std::ofstream(aside) << "an older rotation";

  auto file = RotatingFile::open(log);
  ASSERT_TRUE(file.has_value()) << file.error().message();
  ASSERT_TRUE((*file)->write("0123456789").has_value());

  EXPECT_EQ(fs::file_size(aside), 4194300u);
  EXPECT_EQ(read_file(log), "0123456789");
  EXPECT_EQ(korvo_testing::file_mode(log), 0600);
}

TEST(RotatingFile, FillsUpToTheLimitAndWritesLongRecordsWhole) {
  TempDir dir;
  const fs::path log = dir.path() / "korvo.log";
  std::ofstream(log) << std::string(4194300, 'a');
  auto file = RotatingFile::open(log);
  ASSERT_TRUE(file.has_value());
  // An empty record leaves the size at 4194300, so the next 4 bytes land exactly on kLimit.
  ASSERT_TRUE((*file)->write("").has_value());
  ASSERT_TRUE((*file)->write("0123").has_value());  // exactly at the limit: no rotation
  EXPECT_EQ(fs::file_size(log), RotatingFile::kLimit);
  EXPECT_FALSE(fs::exists(dir.path() / "korvo.log.1"));

  // After a rotation the file is empty, so a record longer than the limit goes in whole.
  const std::string big(RotatingFile::kLimit + 5, 'b');
  ASSERT_TRUE((*file)->write(big).has_value());
  EXPECT_EQ(fs::file_size(log), big.size());
  // The file now holds 4194309 bytes, already past the limit, so even one more byte rotates it.
  ASSERT_TRUE((*file)->write("c").has_value());
  EXPECT_EQ(read_file(log), "c");
}

TEST(RotatingFile, AFailedRotationKeepsAppendingToTheOpenFile) {
  TempDir dir;
  const fs::path log = dir.path() / "korvo.log";
  std::ofstream(log) << std::string(4194300, 'a');
  // A directory that is not empty cannot be replaced by the rename.
  fs::create_directories(dir.path() / "korvo.log.1" / "x");
  auto file = RotatingFile::open(log);
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE((*file)->write("0123456789").has_value());
  // 4194300 + 10: the record went past the limit into the old file rather than being lost.
  EXPECT_EQ(fs::file_size(log), 4194310u);
  // The next record tries again and succeeds once the way is clear.
  fs::remove_all(dir.path() / "korvo.log.1");
  // The size still counts as past kLimit after the failed rename, so a single byte is enough to
  // trigger another attempt.
  ASSERT_TRUE((*file)->write("x").has_value());
  EXPECT_EQ(read_file(log), "x");
}

TEST(Init, AppendsToTheExistingFileOwnerOnly) {
  TempDir dir;
  const fs::path logs = dir.path() / "logs";
  fs::create_directories(logs);
  std::ofstream(logs / "korvo.log") << "from the last run\n";
  const fs::path err = dir.path() / "stderr.txt";
  // init installs process-wide state, so it runs in a child with stderr sent to a file.
  const auto status = run_in_child([&] {
    // Redirected before init, which decides about the stderr copy; a regular file is not a
    // terminal.
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::setenv("KORVO_LOG", " Debug ", 1);
    init(dir.path());
    korvo_client::log::debug("korvo::test", "a debug record", {{"n", "1"}});
    korvo_client::log::warn("korvo::test", "a warning");
    // Needed because the child ends in _exit, which would drop records still buffered.
    spdlog::default_logger()->flush();
  });
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  const std::string text = read_file(logs / "korvo.log");
  EXPECT_TRUE(text.starts_with("from the last run\n")) << text;
  EXPECT_NE(text.find("[debug] korvo::test: a debug record n=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[warning] korvo::test: a warning\n"), std::string::npos) << text;
  // An escape character would mean that terminal colour codes had reached the file.
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(korvo_testing::file_mode(logs / "korvo.log"), 0600);
  EXPECT_EQ(read_file(err), "");  // not a terminal: no stderr copy
}

TEST(Init, PreparesAnOwnerOnlyLogsFolder) {
  TempDir dir;
  const auto status = run_in_child([&] {
    ::setenv("KORVO_LOG", "off", 1);
    // Neither "home" nor "logs" exists yet, so init has to create both levels, and with the level
    // off it still creates the empty log file.
    init(dir.path() / "home");
    korvo_client::log::error("korvo::test", "dropped");
  });
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(korvo_testing::file_mode(dir.path() / "home" / "logs"), 0700);
  EXPECT_EQ(read_file(dir.path() / "home" / "logs" / "korvo.log"), "");
}

// How each forced crash ends the child, and the record it must leave.
struct CrashCase {
  std::string_view name;
  // Runs in the child once the crash record is installed; it gets the open file so that a case can
  // hold its lock while crashing.
  std::function<void(RotatingFile&)> crash;
  std::string_view thread;
  std::string_view what;
};

TEST(CrashRecord, IsWrittenWithABacktraceAndTheProcessEnds) {
  const CrashCase kCases[] = {
      {"signal on the main thread", [](RotatingFile&) { ::raise(SIGSEGV); }, "main",
       "fatal signal SIGSEGV (invalid memory access)"},
      {"uncaught exception on a named thread",
       [](RotatingFile&) {
         // The exception leaves the thread's function, which makes the runtime call
         // std::terminate, so join never returns.
         std::thread([] {
           korvo_client::thread_name::set_current("korvo-crasher");
           throw std::runtime_error("boom");
         }).join();
       },
       "korvo-crasher", "uncaught exception: boom"},
      {"unnamed thread", [](RotatingFile&) { std::thread([] { ::raise(SIGBUS); }).join(); },
       "unnamed", "fatal signal SIGBUS (bus error)"},
      {"while this thread holds the log lock",
       [](RotatingFile& f) {
         // std::mutex is not recursive: a handler that waited for the lock here would wait for its
         // own thread forever, and run_in_child would report a hang.
         auto held = f.hold_lock_for_testing();
         ::raise(SIGFPE);
       },
       "main", "fatal signal SIGFPE (arithmetic fault)"},
      {"while another thread holds the log lock",
       [](RotatingFile& f) {
         std::atomic<bool> holding{false};
         // The detached thread keeps the lock by never returning from pause. Its reference to
         // `holding` stays valid because std::terminate does not unwind this stack frame.
         std::thread([&] {
           auto held = f.hold_lock_for_testing();
           holding = true;
           ::pause();
         }).detach();
         while (!holding) std::this_thread::yield();
         std::terminate();
       },
       "main", "std::terminate called without an active exception"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path log = dir.path() / "korvo.log";
    // Each case gets a fresh child, since the crash record is installed once per process and the
    // crash ends it.
    const auto status = run_in_child([&] {
      // The default terminate report goes to stderr; keep the test output clean.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      auto file = RotatingFile::open(log);
      if (!file) ::_exit(3);
      (void)(*file)->write("before\n");
      install_crash_record(*file);
      c.crash(**file);
      ::_exit(4);  // not reached: the crash ends the process
    });
    ASSERT_TRUE(status.has_value()) << "the crashing child hung";
    // Death by a signal and a non-zero exit both pass. Status 0 would mean a normal end, and 4
    // that `crash` returned.
    EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 4);

    const std::string text = read_file(log);
    // The version is spelled out here, so this string has to change together with kClientVersion.
    // The search starts after the timestamp, which differs on each run.
    const std::string header =
        fmt::format(" korvo 2026.11.2 panicked on thread {}: {}\n", c.thread, c.what);
    const auto at = text.find(header);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_TRUE(text.starts_with("before\n["));
    // "[<seconds>]" before the version, then a backtrace of several frames and a blank line.
    EXPECT_EQ(text[at - 1], ']');
    const std::string backtrace = text.substr(at + header.size());
    // The last two newlines end the final frame and form the blank line, so three newlines mean at
    // least two lines of frames.
    EXPECT_GE(std::count(backtrace.begin(), backtrace.end(), '\n'), 3) << text;
    EXPECT_TRUE(backtrace.ends_with("\n\n")) << text;
    // Only the first fault writes: the abort after a terminate adds nothing.
    EXPECT_EQ(text.find("panicked", at + header.size()), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace korvo::logging
