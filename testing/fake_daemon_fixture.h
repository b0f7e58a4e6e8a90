// testing/fake_daemon_fixture.h — a test's own daemon home with the fake daemon as DASKO_BIN:
// writes the daemon's script, reads its log, and stops every server it started when the test
// ends, also when a check failed.
//   FakeDaemonFixture fake;
//   fake.script(R"({"versions": [18]})");
//   auto connection = connection::connect(ConnectTarget{.session = "work"}, 80, 24);
//   EXPECT_EQ(fake.log_lines_starting("recv 1 00").size(), 1u);
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_testing {

class FakeDaemonFixture {
 public:
  // `session` is the session whose log and pid file the fixture reads.
  explicit FakeDaemonFixture(std::string session = "work")
      : session_(std::move(session)),
        env_({{"DASKO_HOME", home_.path().string()},
              {"DASKO_BIN", std::string(FAKE_DASKO_PATH)},
              {"DASKO_SESSION", std::nullopt},
              {"FAKE_DASKO_SCRIPT", (home_.path() / "script.json").string()},
              {"FAKE_DASKO_LOG", (home_.path() / "fake-dasko.log").string()}}) {
    script("{}");
  }
  FakeDaemonFixture(const FakeDaemonFixture&) = delete;
  FakeDaemonFixture& operator=(const FakeDaemonFixture&) = delete;
  ~FakeDaemonFixture() { stop(); }

  const std::filesystem::path& home() const { return home_.path(); }
  std::filesystem::path session_dir() const {
    return session_ == "default" ? home() : home() / "sessions" / session_;
  }

  void script(std::string_view json) const { write_file(home() / "script.json", json); }

  // Every line the fake daemon has logged so far.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    std::ifstream in(home() / "fake-dasko.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> log_lines_starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& line : log_lines()) {
      if (line.starts_with(prefix)) out.push_back(line);
    }
    return out;
  }
  // Waits up to `timeout` until at least `count` lines start with `prefix`.
  bool wait_for_log(std::string_view prefix, std::size_t count = 1,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (log_lines_starting(prefix).size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Stops the server of the fixture's session, if one runs: SIGTERM, then SIGKILL after 3 s.
  void stop() const {
    std::ifstream in(session_dir() / "fake-dasko.pid");
    pid_t pid = 0;
    if (!(in >> pid) || pid <= 0) return;
    // Only our own fake daemon: a stale pid file must not hit an unrelated process.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || exe != std::filesystem::path(FAKE_DASKO_PATH)) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300 && ::kill(pid, 0) == 0 && !is_zombie(pid); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (::kill(pid, 0) == 0 && !is_zombie(pid)) ::kill(pid, SIGKILL);
  }

 private:
  static bool is_zombie(pid_t pid) {
    const std::string text = read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto close = text.rfind(')');
    return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
  }

  std::string session_;
  TempDir home_;
  ScopedEnv env_;
};

}  // namespace korvo_testing
