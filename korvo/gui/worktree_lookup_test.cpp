/*
 * Checks `worktree_for_path` in two ways. Absolute paths are tried against a real repository that
 * git creates in a temporary folder, because they are resolved on the file system, links included.
 * Paths under "~/" are compared by their tail, so invented worktree lists are enough for them. The
 * fixture builds the repository and reads the list back from git, so the tests match against paths
 * as git itself reports them.
 */
#include "korvo/gui/worktree_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "korvo_client/child_process.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_client::control::WorktreeInfo;

// Runs git with `args` in `dir` (without the user's configuration); true when it succeeded.
bool git(const fs::path& dir, std::vector<std::string> args) {
  korvo_client::Command command("/usr/bin/git");
  command.arg("-C").arg(dir.string());
  for (auto& a : args) command.arg(std::move(a));
  // Without the user's and the system's configuration, settings such as commit signing or hooks
  // can't change the outcome. That also removes any configured name and e-mail, which a commit
  // needs, so they are given here.
  command.env("GIT_CONFIG_GLOBAL", "/dev/null").env("GIT_CONFIG_NOSYSTEM", "1");
  command.env("GIT_AUTHOR_NAME", "t").env("GIT_AUTHOR_EMAIL", "t@example.invalid");
  command.env("GIT_COMMITTER_NAME", "t").env("GIT_COMMITTER_EMAIL", "t@example.invalid");
  auto out = korvo_client::child_process::run(command);
  return out && out->success();
}

// The worktrees git lists for `repo`, the main checkout first and flagged as such.
std::vector<WorktreeInfo> listed_worktrees(const fs::path& repo) {
  korvo_client::Command command("/usr/bin/git");
  command.arg("-C").arg(repo.string()).arg("worktree").arg("list").arg("--porcelain");
  auto out = korvo_client::child_process::run(command);
  std::vector<WorktreeInfo> trees;
  if (!out || !out->success()) return trees;
  std::string_view text = out->stdout_bytes;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    // Without a line break `eol` is `npos`, and `substr` then takes the rest of the text.
    const std::string_view line = text.substr(0, eol);
    if (line.starts_with("worktree ")) {
      // Git lists the main checkout first, so the list is still empty only for that entry and
      // `main` is true for it alone. The 9 skips "worktree " with its space.
      trees.push_back(WorktreeInfo{std::string(line.substr(9)), trees.empty()});
    }
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
  }
  return trees;
}

class WorktreeForPath : public testing::Test {
 protected:
  void SetUp() override {
    // Git reports resolved paths. If the temporary folder were reached through a link, the
    // expected strings built from `root_` would differ from the listed ones.
    root_ = fs::canonical(dir_.path());
    repo_ = root_ / "a" / "app";
    fs::create_directories(repo_);
    ASSERT_TRUE(git(repo_, {"init", "-q", "-b", "main"}));
    // The branches of the added worktrees start from this commit, so it has to exist before them.
    // It also puts a README into each one, which the cases use.
    korvo_testing::write_file(repo_ / "README", "x\n");
    ASSERT_TRUE(git(repo_, {"add", "README"}));
    ASSERT_TRUE(git(repo_, {"commit", "-q", "-m", "first"}));
    // A worktree beside the main checkout, one nested inside it, and one whose name only begins
    // with the first's.
    ASSERT_TRUE(
        git(repo_, {"worktree", "add", "-q", "-b", "feat", (root_ / "a" / "feat").string()}));
    ASSERT_TRUE(git(repo_, {"worktree", "add", "-q", "-b", "inner",
                            (root_ / "a" / "feat" / "inner").string()}));
    ASSERT_TRUE(
        git(repo_, {"worktree", "add", "-q", "-b", "feat2", (root_ / "a" / "feat2").string()}));
    trees_ = listed_worktrees(repo_);
    // The main checkout and the three added worktrees.
    ASSERT_EQ(trees_.size(), 4u);
  }

  korvo_testing::TempDir dir_;
  fs::path root_, repo_;
  std::vector<WorktreeInfo> trees_;
};

TEST_F(WorktreeForPath, MatchesWorktreesMadeWithGit) {
  // The nested folder and the link are made on disk because the lookup compares canonical paths.
  fs::create_directories(root_ / "a" / "feat" / "inner" / "src");
  fs::create_directory_symlink(root_ / "a" / "feat", root_ / "feat-link");
  const std::string feat = (root_ / "a" / "feat").string();
  const std::string inner = (root_ / "a" / "feat" / "inner").string();
  const std::string feat2 = (root_ / "a" / "feat2").string();
  const struct {
    std::string path;
    std::optional<std::string> tree;
  } kCases[] = {
      {inner + "/src", inner},  // the inner of two nested wins
      {feat + "/README", feat},
      {feat, feat},                                       // the worktree itself
      {"  " + feat + "/  ", feat},                        // trimmed, trailing "/" ignored
      {(root_ / "feat-link" / "inner").string(), inner},  // through a link
      {feat2, feat2},
      {feat + "2x", std::nullopt},  // a name that only begins with feat2
      {(root_ / "a" / "feat3").string(), std::nullopt},
      {repo_.string() + "/README", std::nullopt},  // the main checkout never matches
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(worktree_for_path(trees_, c.path), c.tree);
  }
}

TEST_F(WorktreeForPath, AppNameOnlyPrefixDoesNotMatch) {
  // /a/app2 against a worktree at /a/app.
  std::vector<WorktreeInfo> trees = trees_;
  // Entry 0 is the main checkout, which is never matched while flagged. Clearing the flag makes it
  // a candidate, so the missing match for "app2" comes from comparing whole folder names. The
  // README line confirms that the entry can match now.
  trees[0].main = false;
  EXPECT_EQ(worktree_for_path(trees, repo_.string() + "2"), std::nullopt);
  EXPECT_EQ(worktree_for_path(trees, repo_.string() + "/README"), repo_.string());
}

// For "~/src/app/lib.rs" the flagged entry is passed over, and "/home/me/src/app/" wins with the
// two folders "src/app" over "/x/src" with one. For "~/src/other" only "src" fits, at the end of
// "/x/src".
TEST(WorktreeForHomePath, PrefersTheLongestTail) {
  const std::vector<WorktreeInfo> trees = {
      {"/x/src", false}, {"/home/me/src/app/", false}, {"/home/me/src/app/lib.rs", true}};
  const struct {
    std::string_view path;
    std::optional<std::string> tree;
  } kCases[] = {
      {"~/src/app/lib.rs", "/home/me/src/app/"},  // flagged would match best, but never does
      {"~/src/other", "/x/src"},
      {" ~/src/app ", "/home/me/src/app/"},
      {"~/docs", std::nullopt},
      {"~", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(worktree_for_path(trees, c.path), c.tree);
  }
  // Both end with "src", a tail of one folder each, so the later entry is expected.
  const std::vector<WorktreeInfo> tie = {{"/one/src", false}, {"/two/src", false}};
  EXPECT_EQ(worktree_for_path(tie, "~/src/x"), "/two/src");
}

}  // namespace
}  // namespace korvo::gui
