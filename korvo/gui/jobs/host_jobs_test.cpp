// korvo/gui/jobs/host_jobs_test.cpp — staging, unstaging and discarding in repositories made with
// git in a temporary folder: names are taken literally, the chosen files and only they change, an
// empty selection runs no git, a silent failure reads as the command's own text, and on a machine
// reached over a real sshd every hostile name arrives as one argument.
#include "korvo/gui/jobs/host_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

namespace fs = std::filesystem;
using git_support::git;
using korvo_testing::read_file;
using korvo_testing::write_file;
using Paths = std::vector<std::string>;

// "done", or "error: " and the text.
std::string report(const ChangesMessage& m) {
  const auto& o = std::get<StageOutcome>(m);
  return o.error ? "error: " + *o.error : "done";
}

// The index's names as git lists them, NUL-separated.
Paths staged_names(const fs::path& repo) {
  // With `-z` git prints names raw and ends each with a NUL. Without it, unusual names would come
  // quoted and not compare equal.
  auto out = korvo_client::child_process::run(korvo_client::Command("git")
                                                  .arg("-C")
                                                  .arg(repo.string())
                                                  .arg("diff")
                                                  .arg("--cached")
                                                  .arg("--name-only")
                                                  .arg("-z"));
  Paths names;
  // A name that no test expects, so that a failed git cannot pass for an empty index.
  if (!out || !out->success()) return {"<git failed>"};
  std::string_view rest = out->stdout_bytes;
  while (!rest.empty()) {
    const auto end = rest.find('\0');
    names.emplace_back(rest.substr(0, end));
    // Drops the name and its NUL: for "x\0y\0" the first pass takes "x" and removes two bytes. A
    // last name without a NUL is taken whole and ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return names;
}

// A repository whose first commit holds "-rf", "a*b" and "a1b"; all three are then edited, and
// "[x]", "x" and "sp ace" are new.
class Staging : public testing::Test {
 protected:
  void SetUp() override {
    if (!git_support::git_installed()) GTEST_SKIP() << "git is not installed";
    ASSERT_TRUE(git(repo_, {"init", "-q"}));
    // "a1b" is the trap for "a*b": read as a pattern, the second name would match both. Among the
    // new files, "x" plays the same part for "[x]".
    for (const char* name : {"-rf", "a*b", "a1b"}) write_file(repo_ / name, "first\n");
    ASSERT_TRUE(git(repo_, {"add", "--", "-rf", "a*b", "a1b"}));
    ASSERT_TRUE(git(repo_, {"commit", "-q", "-m", "first"}));
    // Edited after the commit, so that each tracked file differs from the index, which still holds
    // "first\n".
    for (const char* name : {"-rf", "a*b", "a1b"}) write_file(repo_ / name, "edited\n");
    for (const char* name : {"[x]", "x", "sp ace"}) write_file(repo_ / name, "new\n");
  }

  korvo_testing::TempDir dir_;
  // The order of these members matters: the folder must exist before its path is resolved, and the
  // isolation takes that path. They go in reverse, so the environment is restored before the
  // folder is removed.
  const fs::path repo_ = fs::canonical(dir_.path());
  git_support::IsolatedGit isolated_{repo_};
};

TEST_F(Staging, StagesAndUnstagesExactlyTheChosenNames) {
  const Paths chosen = {"-rf", "a*b", "[x]", "sp ace"};
  EXPECT_EQ(report(stage_entries(std::nullopt, repo_.string(), chosen, false)), "done");
  // Git lists the index in byte order, "-" before "[" before "a" before "s", and not in the order
  // chosen. The absence of "a1b" and "x" shows that no name worked as a pattern.
  EXPECT_EQ(staged_names(repo_), (Paths{"-rf", "[x]", "a*b", "sp ace"}));
  EXPECT_EQ(report(stage_entries(std::nullopt, repo_.string(), chosen, true)), "done");
  EXPECT_EQ(staged_names(repo_), Paths{});
}

TEST_F(Staging, DiscardRestoresTrackedBytesAndRemovesOnlyTheChosenUntrackedFiles) {
  EXPECT_EQ(report(discard_changes(std::nullopt, repo_.string(), {"-rf", "a*b"}, false)), "done");
  // Nothing was staged in this test, so the index's version is the committed one.
  EXPECT_EQ(read_file(repo_ / "-rf"), "first\n");
  EXPECT_EQ(read_file(repo_ / "a*b"), "first\n");
  EXPECT_EQ(read_file(repo_ / "a1b"), "edited\n") << "\"a*b\" names only the file called a*b";

  // "[x]" was never added, so this takes the `untracked` path, which deletes the file instead of
  // restoring it.
  EXPECT_EQ(report(discard_changes(std::nullopt, repo_.string(), {"[x]"}, true)), "done");
  EXPECT_FALSE(fs::exists(repo_ / "[x]"));
  EXPECT_TRUE(fs::exists(repo_ / "x")) << "\"[x]\" matches nothing else";
  EXPECT_TRUE(fs::exists(repo_ / "sp ace"));
}

TEST_F(Staging, AFailureIsGitsComplaint) {
  // The folder doesn't exist, so git stops at `-C` before it looks at the name. Only the start of
  // its message is compared, as the rest holds the temporary path.
  const auto outcome = report(stage_entries(std::nullopt, (repo_ / "gone").string(), {"x"}, false));
  EXPECT_TRUE(outcome.starts_with("error: fatal: cannot change to")) << outcome;
}

// A git on PATH that counts its runs and fails without a word.
class SilentGit : public testing::Test {
 protected:
  void SetUp() override {
    // The script leaves its mark next to itself as `git.runs`, which is what `ran()` looks for. It
    // prints nothing, so the jobs have no complaint to pass on.
    write_file(dir_.path() / "git", "#!/bin/sh\necho run >> \"$0.runs\"\nexit 1\n");
    fs::permissions(dir_.path() / "git", fs::perms::owner_all);
  }
  bool ran() const { return fs::exists(dir_.path() / "git.runs"); }

  korvo_testing::TempDir dir_;
  // Declared after `dir_` because it needs the folder's path. The folder comes first in PATH so
  // that this git is found before an installed one.
  korvo_testing::ScopedEnv path_{
      {{"PATH", dir_.path().string() + ":" + std::string(std::getenv("PATH"))}}};
};

TEST_F(SilentGit, AnEmptySelectionRunsNothingAndSucceeds) {
  EXPECT_EQ(report(stage_entries(std::nullopt, "/src", {}, false)), "done");
  EXPECT_EQ(report(stage_entries(std::nullopt, "/src", {}, true)), "done");
  EXPECT_EQ(report(discard_changes(std::nullopt, "/src", {}, false)), "done");
  EXPECT_EQ(report(discard_changes(std::nullopt, "/src", {}, true)), "done");
  // The "done" reports alone would not show why the jobs succeeded. The missing file proves that
  // git was not started at all, which also explains why "/src" need not exist.
  EXPECT_FALSE(ran());
}

TEST_F(SilentGit, ASilentFailureReadsAsTheCommandsOwnText) {
  // The jobs run while this array is being filled, so by the loop each message is already final.
  const struct {
    ChangesMessage message;
    const char* text;
  } kCases[] = {
      {stage_entries(std::nullopt, "/src", {"a"}, false), "error: couldn't stage the file"},
      {stage_entries(std::nullopt, "/src", {"a"}, true), "error: couldn't unstage the file"},
      {discard_changes(std::nullopt, "/src", {"a"}, false), "error: couldn't discard the changes"},
      {discard_changes(std::nullopt, "/src", {"a"}, true), "error: couldn't discard the changes"},
  };
  for (const auto& c : kCases) EXPECT_EQ(report(c.message), c.text);
  // Shows that the texts stand for a git that ran and failed, not for one that could not be
  // started.
  EXPECT_TRUE(ran());
}

TEST(StagingOverSsh, QuotesDollarsAndSpacesArriveAsOneArgumentEach) {
  if (!git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  auto sshd = korvo_testing::SshdServer::start({.login_shell = "/bin/sh", .share_connection = true});
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  korvo_testing::TempDir dir;
  const fs::path repo = fs::canonical(dir.path());
  git_support::IsolatedGit isolated(repo);
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  ASSERT_TRUE(git(repo, {"init", "-q"}));
  // Each name breaks differently if a remote shell reads it bare: "$(id)" would be run, "a b"
  // would split in two, and the quote in "it's" would stay open.
  const Paths names = {"$(id)", "a b", "it's"};
  for (const auto& name : names) write_file(repo / name, "new\n");
  // These two are what a split "a b" would hit: they would be staged along with the rest, or
  // deleted by the discard below.
  write_file(repo / "a", "bystander\n");
  write_file(repo / "b", "bystander\n");

  const HostTarget host = (*sshd)->target();
  EXPECT_EQ(report(stage_entries(host, repo.string(), names, false)), "done");
  // Compared without sorting because `names` is already in git's byte order: "$", "a", "i". The
  // server runs on this computer, so a local git sees what the remote one did.
  EXPECT_EQ(staged_names(repo), names);
  EXPECT_EQ(report(stage_entries(host, repo.string(), names, true)), "done");
  EXPECT_EQ(staged_names(repo), Paths{});
  EXPECT_EQ(report(discard_changes(host, repo.string(), {"a b"}, true)), "done");
  EXPECT_FALSE(fs::exists(repo / "a b"));
  // Had the name arrived as two arguments, "a" and "b" would be gone and "a b" still there.
  EXPECT_TRUE(fs::exists(repo / "a") && fs::exists(repo / "b"));
}

}  // namespace
}  // namespace korvo::gui::jobs
