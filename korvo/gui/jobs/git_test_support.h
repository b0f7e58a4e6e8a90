// korvo/gui/jobs/git_test_support.h — git for tests that build repositories in a temporary folder:
// run it, tell whether it is installed, and keep it from the user's configuration and from any
// repository above the folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "korvo_client/child_process.h"
#include "testing/scoped_env.h"

namespace korvo::gui::jobs::git_support {

inline bool git_installed() {
  auto version = korvo_client::child_process::run(korvo_client::Command("git").arg("--version"));
  return version && version->success();
}

// git with `args` in `dir`; true when it ran and succeeded.
inline bool git(const std::filesystem::path& dir, std::vector<std::string> args) {
  korvo_client::Command command("git");
  command.arg("-C").arg(dir.string());
  for (auto& a : args) command.arg(std::move(a));
  auto out = korvo_client::child_process::run(command);
  return out && out->success();
}

// While it lives, git reads no configuration, finds no repository at or above `ceiling`'s parent
// and commits as "t".
struct IsolatedGit {
  explicit IsolatedGit(const std::filesystem::path& ceiling)
      : env{{"GIT_CONFIG_GLOBAL", "/dev/null"},         {"GIT_CONFIG_NOSYSTEM", "1"},
            {"GIT_CEILING_DIRECTORIES", ceiling.string()}, {"GIT_AUTHOR_NAME", "t"},
            {"GIT_AUTHOR_EMAIL", "t@example.invalid"},  {"GIT_COMMITTER_NAME", "t"},
            {"GIT_COMMITTER_EMAIL", "t@example.invalid"}} {}
  korvo_testing::ScopedEnv env;
};

}  // namespace korvo::gui::jobs::git_support
