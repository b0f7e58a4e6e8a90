// korvo_client/github/account_test_support.h — a GitHub account over a fresh configuration
// folder, clocks the test sets, and a fake `gh` first on PATH that logs each argv as one line
// and prints the file "answer" (REST and GraphQL) or "detail" (`pr view`, `issue view`).
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "korvo_client/github/account.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::github::testing {

inline constexpr std::uint64_t kStart = 1'700'000'000;

struct AccountFixture {
  AccountFixture() {
    gh_ends("case \"$1\" in pr|issue) cat \"$d/detail\" ;; *) cat \"$d/answer\" ;; esac\n");
    answer("HTTP/2.0 500 Internal Server Error\r\n\r\n{}");
  }

  // gh logs its argv, then runs `tail` (shell text; $d is gh's folder).
  void gh_ends(const std::string& tail) {
    korvo_testing::write_file(bin.path() / "gh",
                              "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$*\" >> \"$d/log\"\n" + tail);
    ::chmod((bin.path() / "gh").c_str(), 0755);
  }
  // A new account, as a new process would make it, over the same folder and clocks.
  std::unique_ptr<GhAccount> account() {
    return std::make_unique<GhAccount>(
        config.path(), GhClocks{[this] { return wall.load(); }, [this] { return mono.load(); }});
  }
  // gh's whole printed answer: the status line, headers, a blank line and the body.
  void answer(const std::string& head_and_body) {
    korvo_testing::write_file(bin.path() / "answer", head_and_body);
  }
  void answer(int status, const std::string& headers, const std::string& body) {
    answer("HTTP/2.0 " + std::to_string(status) + " X\r\n" + headers + "\r\n" + body);
  }
  void detail(const std::string& json) { korvo_testing::write_file(bin.path() / "detail", json); }
  // The argv lines gh was run with, in order.
  std::vector<std::string> runs() const {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(bin.path() / "log")) return lines;
    std::istringstream in(korvo_testing::read_file(bin.path() / "log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void advance(std::uint64_t seconds) {
    wall += seconds;
    mono.store(mono.load() + std::chrono::seconds(seconds));
  }

  korvo_testing::TempDir config;
  korvo_testing::TempDir bin;
  korvo_testing::ScopedEnv env{{"PATH", bin.path().string() + ":/usr/bin:/bin"}};
  std::atomic<std::uint64_t> wall{kStart};
  std::atomic<std::chrono::steady_clock::time_point> mono{std::chrono::steady_clock::time_point{}};
};

}  // namespace korvo_client::github::testing
