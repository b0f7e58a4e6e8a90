// korvo_client/commit_test_support.h — fixture repositories for the tests that read commits:
// git run with this machine's settings shut out, a commit of the whole tree, and what git's own
// summaries (`--name-status` and `--numstat`, renames detected) say of a commit, to compare a
// reader's files against.
//   IsolatedGit env;
//   const std::string hash = commit_all(repo, "first");
//   EXPECT_EQ(git_says(repo, hash).at("new.txt").status, "R");
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "korvo_client/child_process.h"
#include "testing/scoped_env.h"

namespace korvo_client::commit_fixture {

// Git's settings, author and clock fixed for one test, so that no configuration of this
// machine changes the patch format.
class IsolatedGit : public korvo_testing::ScopedEnv {
 public:
  IsolatedGit()
      : ScopedEnv({{"GIT_CONFIG_GLOBAL", "/dev/null"},
                   {"GIT_CONFIG_NOSYSTEM", "1"},
                   {"GIT_AUTHOR_NAME", "Ada Lovelace"},
                   {"GIT_AUTHOR_EMAIL", "ada@example.org"},
                   {"GIT_AUTHOR_DATE", "2026-03-04T05:06:07+00:00"},
                   {"GIT_COMMITTER_NAME", "Ada Lovelace"},
                   {"GIT_COMMITTER_EMAIL", "ada@example.org"},
                   {"TZ", "UTC"}}) {}
};

// Runs git in `repo` and returns its standard output; the fixture's own commands must work.
inline std::string git(const std::filesystem::path& repo, std::vector<std::string> words) {
  Command command("git");
  command.arg("-C").arg(repo.string());
  for (auto& w : words) command.arg(std::move(w));
  auto done = child_process::run(command, 64 << 20);
  EXPECT_TRUE(done && done->success()) << (done ? done->stderr_text() : done.error().message());
  return done ? done->stdout_bytes : std::string();
}

// Commits everything in the tree; the new commit's hash.
inline std::string commit_all(const std::filesystem::path& repo, const std::string& message) {
  git(repo, {"add", "-A"});
  git(repo, {"commit", "-q", "--allow-empty", "-m", message});
  return git(repo, {"rev-parse", "HEAD"}).substr(0, 40);
}

// What `git show --numstat -M` and `--name-status -M` say of one file of a commit.
struct GitSays {
  std::string status;    // the one letter
  std::string old_path;  // the path a rename came from, else the path
  std::string added;     // "-" for a binary file
  std::string deleted;
};

// Keyed by the path after the commit.
inline std::map<std::string, GitSays> git_says(const std::filesystem::path& repo,
                                               const std::string& hash) {
  const auto columns = [](const std::string& line) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) cols.push_back(f);
    return cols;
  };
  std::map<std::string, GitSays> says;
  std::istringstream names(git(repo, {"-c", "core.quotepath=off", "show", "-M", "-m",
                                      "--first-parent", "--format=", "--name-status", hash}));
  for (std::string line; std::getline(names, line);) {
    if (line.empty()) continue;
    const auto cols = columns(line);
    says[cols.back()].status = cols[0].substr(0, 1);
    says[cols.back()].old_path = cols[1];
  }
  std::istringstream counts(git(repo, {"-c", "core.quotepath=off", "show", "-M", "-m",
                                       "--first-parent", "--format=", "--numstat", hash}));
  for (std::string line; std::getline(counts, line);) {
    if (line.empty()) continue;
    const auto cols = columns(line);
    // A rename is "old => new" (or with braces); the name-status line holds the new path.
    std::string path = cols.back();
    if (auto arrow = path.find(" => "); arrow != std::string::npos) path = path.substr(arrow + 4);
    says[path].added = cols[0];
    says[path].deleted = cols[1];
  }
  return says;
}

}  // namespace korvo_client::commit_fixture
