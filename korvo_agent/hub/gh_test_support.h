// korvo_agent/hub/gh_test_support.h — what the tests of the "hub.gh." methods share: a stand-in
// `gh` on PATH that records its words, its folder and its standard input and answers from fixture
// files, and real `git` in a checkout with a bare origin. Compiled once in gh_test_support.cpp.
//   GhNet g;
//   g.checkout();
//   g.answer("pr", "list", "[]");
//   Json reply = g.ask("hub.gh.pulls", Json::object());
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_client/commit_test_support.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub::testing_support {

inline constexpr std::string_view kBranch = "fix/login-page_layout";

// The stand-in gh: each call appends its words, each in brackets, to `calls`, its folder to
// `dirs` and its standard input to `stdin.N`; then it answers from the files named after its
// first two words: `.sleep` (note the pid, then sleep), `.out`, `.err`, `.code`.
void write_gh(const fs::path& bin, const fs::path& state);

struct GhNet {
  korvo_client::commit_fixture::IsolatedGit git_env;
  korvo_testing::TempDir bin;
  HostNet h{{.path_prefix = bin.path()}};
  fs::path state = h.dir() / "gh";
  fs::path origin = h.dir() / "origin.git";
  fs::path repo = h.dir() / "repo";

  GhNet();
  ~GhNet();

  // The checkout: main pushed to the bare origin, then `branch` with `commits` new commits.
  void checkout(std::string_view branch = kBranch, int commits = 2);

  void answer(std::string_view first, std::string_view second, std::string_view out,
              std::string_view err = "", int code = 0) const;
  void sleep_on(std::string_view first, std::string_view second) const;
  fs::path pid_file(std::string_view first, std::string_view second) const;

  Json ask(std::string_view method, Json params, std::string_view machine = "local",
           std::chrono::seconds wait = std::chrono::seconds(20)) const;
  // Each call's words, one line per call.
  std::vector<std::string> calls() const;
  std::string last_call() const;
  std::string last_stdin() const;
};

}  // namespace korvo_agent::hub::testing_support
