#include "korvo_client/git.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "korvo_client/child_process.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::git {
namespace {

TEST(GitShellQuote, AlwaysQuotesAndEscapesSingleQuotes) {
  const struct {
    std::string_view word, quoted;
  } kCases[] = {{"", "''"},
                {"it's", "'it'\\''s'"},
                {"a b", "'a b'"},
                {"plain", "'plain'"},
                {"$(x)`y`\\", "'$(x)`y`\\'"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(shell_quote(c.word), c.quoted);
  }
}

TEST(GitExpand, LocalPathsUseHomeAndRemotePathsTheRememberedHome) {
  const struct {
    std::optional<std::string> home;
    std::string_view path, expanded;
  } kLocal[] = {
      {"/home/ann/", "  ~/src ", "/home/ann/src"},
      {"/home/ann/", "~", "/home/ann/"},
      {std::nullopt, "~", "/"},
      {std::nullopt, "~/x", "/x"},
      {"/home/ann", "docs", "docs"},
      {"/home/ann", "  ", ""},
      {"/home/ann", "~ann/x", "~ann/x"},
      {"\xFF", "~", "/"},
  };
  for (const auto& c : kLocal) {
    SCOPED_TRACE(c.path);
    korvo_testing::ScopedEnv env({{"HOME", c.home}});
    EXPECT_EQ(expand_local(c.path), c.expanded);
  }
  const struct {
    std::string_view home, path, expanded;
  } kRemote[] = {
      {"", "~/x", "~/x"},
      {"", " ~ ", "~"},
      {"/home/bo/", "~", "/home/bo"},
      {"/home/bo", "~/x", "/home/bo/x"},
      {"/home/bo", " /etc ", "/etc"},
  };
  for (const auto& c : kRemote) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(expand_remote(c.path, c.home), c.expanded);
  }
}

class GitRunners : public ::testing::Test {
 protected:
  void SetUp() override {
    repo_ = dir_.path() / "it's a repo";
    ASSERT_TRUE(init_repository(repo_.string()).has_value());
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(repo_ / name) << text;
  }
  std::string git_out(std::initializer_list<std::string_view> words) {
    auto out = run_in_dir(nullptr, repo_.string(), words);
    EXPECT_TRUE(out.has_value()) << out.error();
    return out.value_or("");
  }

  korvo_testing::TempDir dir_;
  std::filesystem::path repo_;
};

TEST_F(GitRunners, RunInDirReadsALargeOutputWholeAndRefusesOnePastItsLimit) {
  // 2 MiB of output: the runners' default of 1 MiB once cut it silently.
  write("big", std::string(std::size_t{2} << 20, 'x'));
  const std::string blob = git_out({"hash-object", "-w", "big"});
  ASSERT_EQ(blob.size(), 41u);
  const std::string hash = blob.substr(0, 40);
  auto whole = run_in_dir(nullptr, repo_.string(), {"cat-file", "blob", hash});
  ASSERT_TRUE(whole.has_value()) << whole.error();
  EXPECT_EQ(whole->size(), std::size_t{2} << 20);

  auto refused = run_in_dir(nullptr, repo_.string(), {"cat-file", "blob", hash}, 1 << 20);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "git cat-file printed more than 1048576 bytes");
}

TEST_F(GitRunners, InitCreatesParentsAndAcceptsAnExistingRepository) {
  EXPECT_TRUE(std::filesystem::is_directory(repo_ / ".git"));
  EXPECT_TRUE(init_repository(repo_.string()).has_value());
  const auto nested = dir_.path() / "a" / "b";
  EXPECT_TRUE(init_repository(nested.string()).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(nested / ".git"));

  write("plain", "x");
  const std::string under_file = (repo_ / "plain" / "sub").string();
  auto refused = init_repository(under_file);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "couldn't create " + under_file + ": Not a directory (os error 20)");
}

TEST_F(GitRunners, RunInDirGivesStandardOutputOrWhatGitSaid) {
  write("new.txt", "x\n");
  EXPECT_EQ(git_out({"status", "--porcelain"}), "?? new.txt\n");

  auto outside = run_in_dir(nullptr, (dir_.path() / "missing").string(), {"status", "--porcelain"});
  ASSERT_FALSE(outside.has_value());
  EXPECT_TRUE(outside.error().starts_with("fatal: cannot change to")) << outside.error();
}

TEST_F(GitRunners, RunTakesPathsLiterallyAndStartsNothingWithoutPaths) {
  write("a*", "one\n");
  write("ab", "one\n");
  ASSERT_TRUE(run(nullptr, repo_.string(), {"--literal-pathspecs", "add", "--"}, {"a*", "ab"},
                  "couldn't stage")
                  .has_value());
  write("a*", "two\n");
  write("ab", "two\n");
  ASSERT_TRUE(run(nullptr, repo_.string(), {"--literal-pathspecs", "checkout", "-q", "--"}, {"a*"},
                  "couldn't discard the changes")
                  .has_value());
  EXPECT_EQ(git_out({"diff", "--name-only"}), "ab\n");

  korvo_testing::ScopedEnv no_git({{"PATH", dir_.path().string()}});
  EXPECT_TRUE(
      run(nullptr, repo_.string(), {"--literal-pathspecs", "add", "--"}, {}, "x").has_value());
  auto missing = run(nullptr, repo_.string(), {"--literal-pathspecs", "add", "--"}, {"ab"}, "x");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "couldn't run git: No such file or directory (os error 2)");
}

TEST_F(GitRunners, SilentFailuresFallBackToTheirTexts) {
  const auto bin = dir_.path() / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "git") << "#!/bin/sh\nexit 1\n";
  ::chmod((bin / "git").c_str(), 0755);
  korvo_testing::ScopedEnv silent_git({{"PATH", bin.string()}});
  EXPECT_EQ(run_in_dir(nullptr, repo_.string(), {"status", "--porcelain"}).error(),
            "git status failed");
  EXPECT_EQ(run(nullptr, repo_.string(), {"--literal-pathspecs", "clean", "-f", "--"}, {"x"},
                "couldn't remove the files")
                .error(),
            "couldn't remove the files");
  EXPECT_EQ(init_repository(repo_.string()).error(), "git init failed");
}

TEST_F(GitRunners, RemoteCommandsQuoteEveryPath) {
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", FAKE_SSH_PATH}});
  const transport::SshTarget machine{
      .destination = "box", .binary = "dasko", .session = std::nullopt};
  const std::vector<std::string> names = {"it's", "$(touch pwned)", "-rf", "a;b", "c`d`", "a\nb"};
  for (const auto& name : names) write(name, "one\n");
  ASSERT_TRUE(
      run(&machine, repo_.string(), {"--literal-pathspecs", "add", "--"}, names, "x").has_value());
  auto staged = run_in_dir(&machine, repo_.string(), {"diff", "--cached", "--name-only"});
  ASSERT_TRUE(staged.has_value()) << staged.error();
  EXPECT_EQ(*staged, "$(touch pwned)\n-rf\n\"a\\nb\"\na;b\nc`d`\nit's\n");
  EXPECT_FALSE(std::filesystem::exists(repo_ / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  korvo_testing::ScopedEnv home({{"HOME", "/home/remote user/"}});
  EXPECT_EQ(remote_home(machine), "/home/remote user/");
}

TEST(GitRemoteHome, UnreachableMachineGivesEmptyText) {
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", "/nonexistent/ssh"}});
  EXPECT_EQ(
      remote_home(transport::SshTarget{.destination = "box", .binary = "dasko", .session = {}}),
      "");
}

}  // namespace
}  // namespace korvo_client::git
