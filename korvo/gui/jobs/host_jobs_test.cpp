// korvo/gui/jobs/host_jobs_test.cpp — discarding a file's changes in a repository made with git in
// a temporary folder: tracked files go back to the index, untracked ones go, names are literal.
#include "korvo/gui/jobs/host_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

namespace fs = std::filesystem;
using korvo_testing::write_file;
using git_support::git;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DiscardChanges, TrackedFilesReturnUntrackedOnesGoAndNamesAreTakenLiterally) {
  if (!git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  korvo_testing::TempDir dir;
  const fs::path repo = fs::canonical(dir.path());
  git_support::IsolatedGit isolated(repo);
  ASSERT_TRUE(git(repo, {"init", "-q"}));
  write_file(repo / "-a.txt", "first\n");
  write_file(repo / "*", "star\n");
  ASSERT_TRUE(git(repo, {"add", "--", "-a.txt", "*"}));
  ASSERT_TRUE(git(repo, {"commit", "-q", "-m", "first"}));
  write_file(repo / "-a.txt", "edited\n");
  write_file(repo / "*", "edited\n");
  write_file(repo / "new?.txt", "untracked\n");
  write_file(repo / "newX.txt", "untracked too\n");

  auto outcome = [](const ChangesMessage& m) { return std::get<ActionOutcome>(m); };
  EXPECT_EQ(outcome(discard_changes(std::nullopt, repo.string(), "-a.txt", false)).text,
            "discarded the changes");
  EXPECT_EQ(read(repo / "-a.txt"), "first\n");
  EXPECT_EQ(read(repo / "*"), "edited\n") << "\"*\" names only the file called *";
  EXPECT_FALSE(outcome(discard_changes(std::nullopt, repo.string(), "new?.txt", true)).error);
  EXPECT_FALSE(fs::exists(repo / "new?.txt"));
  EXPECT_TRUE(fs::exists(repo / "newX.txt")) << "\"?\" matches nothing else";

  const auto failed = outcome(discard_changes(std::nullopt, (repo / "nowhere").string(), "x", false));
  EXPECT_TRUE(failed.error);
  EXPECT_FALSE(failed.text.empty());
}

}  // namespace
}  // namespace korvo::gui::jobs
