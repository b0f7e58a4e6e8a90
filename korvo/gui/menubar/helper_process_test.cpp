// korvo/gui/menubar/helper_process_test.cpp — starting the menu-bar helper (its arguments, pid
// file, streams and session) and stopping a stale one, with a shell script in the helper's place:
// only a process of our own executable with a "--menubar" argument is ever signalled.
#include "korvo/gui/menubar/helper_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/temp_dir.h"

namespace korvo::gui::menubar {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A script that runs until it is signalled, standing in for the helper.
class HelperScript {
 public:
  HelperScript() {
    script_ = dir_.path() / "helper.sh";
    std::ofstream(script_) << "#!/bin/bash\nwhile :; do sleep 0.05; done\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
  }
  const std::filesystem::path& script() const { return script_; }
  const std::filesystem::path& config_dir() const { return dir_.path(); }
  // What runs the script: the helper's own executable when it stands in for ours.
  static std::filesystem::path shell() { return std::filesystem::canonical("/bin/bash"); }

 private:
  korvo_testing::TempDir dir_;
  std::filesystem::path script_;
};

// Whether `pid` (a child of this test) is still running; reaps it once it has ended.
bool child_running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

void end_child(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

std::vector<std::string> cmdline_of(pid_t pid) {
  const std::string raw = read_file("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> args;
  std::string arg;
  for (char c : raw) {
    if (c == '\0') {
      args.push_back(std::move(arg));
      arg.clear();
    } else {
      arg += c;
    }
  }
  return args;
}

// The spawn returns once the kernel has begun the new program, a moment before its arguments are
// readable under /proc; the script's own start-up follows. Waits for both.
void wait_until_started(pid_t pid) {
  for (int i = 0; i < 500 && cmdline_of(pid).size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(HelperProcess, StartsDetachedWithQuietStreamsAndRecordsItsPid) {
  const struct {
    const char* name;
    std::optional<std::string> socket;
    std::optional<std::string> session;
    std::vector<std::string> tail;
  } kCases[] = {
      {"a session", std::nullopt, "work", {"--menubar", "--session", "work"}},
      {"a socket wins over a session",
       "/tmp/d.sock",
       "work",
       {"--menubar", "--socket", "/tmp/d.sock"}},
      {"neither", std::nullopt, std::nullopt, {"--menubar"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HelperScript helper;
    int inherited[2];  // not close-on-exec, as a careless library's descriptor would be
    ASSERT_EQ(pipe(inherited), 0);
    const auto pipe_name =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(inherited[0]));
    const auto pid = spawn_helper(helper.config_dir(), c.socket, c.session, helper.script());
    close(inherited[0]);
    close(inherited[1]);
    ASSERT_TRUE(pid);
    wait_until_started(*pid);
    const auto file = helper.config_dir() / kHelperPidFile;
    EXPECT_EQ(read_file(file), std::to_string(*pid)) << "decimal digits, no line end";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // The kernel runs the script as: shell, script, then our arguments.
    auto args = cmdline_of(*pid);
    ASSERT_GE(args.size(), 2u);
    args.erase(args.begin(), args.begin() + 2);
    EXPECT_EQ(args, c.tail);
    EXPECT_NE(getsid(*pid), getsid(0)) << "shares the client's session";
    EXPECT_EQ(getsid(*pid), *pid) << "not the leader of its own session";
    const auto fd = std::filesystem::path("/proc") / std::to_string(*pid) / "fd";
    for (const char* stream : {"0", "1", "2"}) {
      EXPECT_EQ(std::filesystem::read_symlink(fd / stream), "/dev/null") << stream;
    }
    for (const auto& entry : std::filesystem::directory_iterator(fd)) {
      std::error_code ec;  // bash's own descriptors come and go
      EXPECT_NE(std::filesystem::read_symlink(entry.path(), ec), pipe_name)
          << "the client's descriptor lives on in the helper";
    }
    end_child(*pid);
  }
}

TEST(HelperProcess, AStaleHelperIsStoppedAndNothingElseIs) {
  using std::chrono::steady_clock;
  {
    SCOPED_TRACE("a script of another program run with --menubar");
    HelperScript helper;
    const auto pid = spawn_helper(helper.config_dir(), std::nullopt, "work", helper.script());
    ASSERT_TRUE(pid);
    wait_until_started(*pid);
    stop_stale_helper(helper.config_dir());
    EXPECT_FALSE(std::filesystem::exists(helper.config_dir() / kHelperPidFile));
    EXPECT_TRUE(child_running(*pid)) << "another program's process was signalled";
    end_child(*pid);
  }
  {
    SCOPED_TRACE("a live helper of our own executable");
    HelperScript helper;
    const auto pid = spawn_helper(helper.config_dir(), std::nullopt, "work", helper.script());
    ASSERT_TRUE(pid);
    wait_until_started(*pid);
    ASSERT_TRUE(helper_running(*pid, HelperScript::shell()));
    const auto start = steady_clock::now();
    stop_stale_helper(helper.config_dir(), HelperScript::shell());
    EXPECT_LT(steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(std::filesystem::exists(helper.config_dir() / kHelperPidFile));
    // Gone from the helper check means exiting; the test's own reaping may lag behind a little.
    int status = 0;
    pid_t reaped = 0;
    for (int i = 0; i < 200 && reaped == 0; ++i) {
      reaped = waitpid(*pid, &status, WNOHANG);
      if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(reaped, *pid) << "the helper still runs";
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  const struct {
    const char* name;
    std::string text;
    bool file_stays;
  } kFiles[] = {
      {"our own pid", std::to_string(getpid()), false},
      {"our own pid among white space", " " + std::to_string(getpid()) + "\n", false},
      {"no number", "abc", true},
      {"a signed number", "-1", true},
      {"a number past 32 bits", "4294967296", true},
      {"zero, which would name our process group", "0", false},
      {"a pid past pid_t, which would name every process", "4294967295", false},
  };
  for (const auto& c : kFiles) {
    SCOPED_TRACE(c.name);
    korvo_testing::TempDir dir;
    std::ofstream(dir.path() / kHelperPidFile) << c.text;
    stop_stale_helper(dir.path());
    EXPECT_EQ(std::filesystem::exists(dir.path() / kHelperPidFile), c.file_stays);
    if (c.file_stays) {
      EXPECT_EQ(read_file(dir.path() / kHelperPidFile), c.text);
    }
  }
  korvo_testing::TempDir empty;
  stop_stale_helper(empty.path());  // no pid file: nothing to do
}

}  // namespace
}  // namespace korvo::gui::menubar
