#include "korvo_client/read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "korvo_client/git.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::read {
namespace {

using korvo_testing::write_file;

// Each case runs on this computer and through the stand-in ssh, which runs the remote command
// line here under /bin/sh.
class HostRead : public ::testing::TestWithParam<bool> {
 protected:
  const transport::SshTarget* host() const { return GetParam() ? &machine_ : nullptr; }
  std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }

  korvo_testing::ScopedEnv ssh_{{"DASKO_SSH", FAKE_SSH_PATH}};
  transport::SshTarget machine_{.destination = "box", .binary = "dasko", .session = std::nullopt};
  korvo_testing::TempDir dir_;
};

TEST_P(HostRead, TextKeepsTwoMebibytesAndRefusesBinary) {
  const struct {
    const char* name;
    std::string bytes;
    std::size_t kept;
    bool truncated;
  } kCases[] = {
      {"exact", std::string(kTextLimit, 'a'), kTextLimit, false},
      {"one more", std::string(kTextLimit + 1, 'a'), kTextLimit, true},
      {"nul after the mark", std::string(kTextLimit, 'a') + '\0', kTextLimit, true},
      {"small", "hi\n", 3, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    write_file(file("t"), c.bytes);
    auto text = read_text(host(), FilePath{file("t").string()});
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(text->text.size(), c.kept);
    EXPECT_EQ(text->truncated, c.truncated);
  }

  std::string binary(1000, 'a');
  binary[500] = '\0';
  write_file(file("b"), binary);
  EXPECT_EQ(read_text(host(), FilePath{file("b").string()}).error(), "binary file");

  // A two-byte character cut at the mark becomes one replacement character.
  write_file(file("cut"), std::string(kTextLimit - 1, 'a') + "\xC3\xA9");
  auto cut = read_text(host(), FilePath{file("cut").string()});
  ASSERT_TRUE(cut.has_value());
  EXPECT_TRUE(cut->truncated);
  EXPECT_TRUE(cut->text.ends_with("a\xEF\xBF\xBD"));
}

// Writing a replaced text back would turn every such byte into U+FFFD, so the reader says so.
TEST_P(HostRead, TextSaysWhetherBytesWereReplaced) {
  const struct {
    const char* name;
    std::string bytes;
    bool replaced;
  } kCases[] = {
      {"ascii", "plain\n", false},
      {"utf-8", "caf\xC3\xA9\n", false},
      {"latin-1", "caf\xE9\n", true},
      {"stray continuation", "a\x80" "b", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    write_file(file("enc"), c.bytes);
    auto text = read_text(host(), FilePath{file("enc").string()});
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(text->replaced, c.replaced);
  }
}

TEST_P(HostRead, BytesAreRefusedPastTheirMaximum) {
  write_file(file("big"), std::string(12 * 1024 * 1024, 'x'));
  EXPECT_EQ(read_bytes(host(), file("big").string(), 10 * 1024 * 1024).error(),
            "larger than 10 MB");
  write_file(file("two"), std::string(2 * 1024 * 1024, 'x'));
  EXPECT_EQ(read_bytes(host(), file("two").string(), 3 * 512 * 1024).error(), "larger than 1 MB");
  EXPECT_EQ(read_bytes(host(), file("two").string(), 2 * 1024 * 1024)->size(), 2u * 1024 * 1024);
}

TEST_P(HostRead, IsFileOnlyForRegularFiles) {
  write_file(file("f"), "x");
  std::filesystem::create_symlink(file("f"), file("link"));
  EXPECT_TRUE(is_file(host(), file("f").string()));
  EXPECT_TRUE(is_file(host(), file("link").string()));
  EXPECT_FALSE(is_file(host(), dir_.path().string()));
  EXPECT_FALSE(is_file(host(), file("missing").string()));
}

TEST_P(HostRead, StampChangesWithTheFile) {
  write_file(file("s"), "one");
  auto first = file_stamp(host(), file("s").string());
  ASSERT_TRUE(first.has_value()) << first.error();
  write_file(file("s"), "two!");
  auto second = file_stamp(host(), file("s").string());
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_NE(*first, *second);
  EXPECT_FALSE(file_stamp(host(), file("missing").string()).has_value());
}

TEST_P(HostRead, StagedTextIsTheIndexVersion) {
  const auto repo = dir_.path() / "repo's";
  ASSERT_TRUE(git::init_repository(repo.string()).has_value());
  write_file(repo / "a b.txt", "staged\n");
  ASSERT_TRUE(
      git::run(nullptr, repo.string(), {"--literal-pathspecs", "add", "--"}, {"a b.txt"}, "x"));
  write_file(repo / "a b.txt", "worktree\n");
  auto staged = read_text(host(), StagedFile{repo.string(), "a b.txt"});
  ASSERT_TRUE(staged.has_value()) << staged.error();
  EXPECT_EQ(*staged, (TextFile{"staged\n", false}));
  auto missing = read_text(host(), StagedFile{repo.string(), "nope"});
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().starts_with("fatal:")) << missing.error();

  // A name that looks like a stage number is still the file of that name.
  write_file(repo / "1:x", "colon\n");
  ASSERT_TRUE(git::run(nullptr, repo.string(), {"--literal-pathspecs", "add", "--"}, {"1:x"}, "x"));
  EXPECT_EQ(read_text(host(), StagedFile{repo.string(), "1:x"}), (TextFile{"colon\n", false}));
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostRead, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Remote" : "Local"; });

TEST(HostReadErrors, EachSideNamesWhatWentWrong) {
  korvo_testing::TempDir dir;
  const std::string missing = (dir.path() / "missing").string();
  EXPECT_EQ(read_text(nullptr, FilePath{missing}).error(),
            "No such file or directory (os error 2)");
  EXPECT_EQ(read_bytes(nullptr, dir.path().string(), 10).error(), "Is a directory (os error 21)");

  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", FAKE_SSH_PATH}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};
  auto remote = read_text(&machine, FilePath{missing});
  ASSERT_FALSE(remote.has_value());
  EXPECT_NE(remote.error().find("No such file or directory"), std::string::npos) << remote.error();

  korvo_testing::ScopedEnv no_ssh({{"DASKO_SSH", (dir.path() / "no-ssh").string()}});
  EXPECT_EQ(read_text(&machine, FilePath{missing}).error(),
            "couldn't read the file: No such file or directory (os error 2)");
}

TEST(HostReadErrors, ChecksumWithOneWordCannotStamp) {
  korvo_testing::TempDir dir;
  const auto bin = dir.path() / "bin";
  write_file(bin / "cksum", "#!/bin/sh\necho 12345\n");
  ::chmod((bin / "cksum").c_str(), 0755);
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH", FAKE_SSH_PATH}, {"PATH", bin.string() + ":" + std::getenv("PATH")}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};
  EXPECT_EQ(file_stamp(&machine, "/etc/hostname").error(), "couldn't check the file");
}

}  // namespace
}  // namespace korvo_client::read
