#include "korvo_client/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "korvo_client/git.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::walk {
namespace {

using korvo_testing::write_file;
using ::testing::ElementsAre;

class FileWalk : public ::testing::TestWithParam<bool> {
 protected:
  const transport::SshTarget* host() const { return GetParam() ? &machine_ : nullptr; }

  korvo_testing::ScopedEnv ssh_{{"DASKO_SSH", FAKE_SSH_PATH}};
  transport::SshTarget machine_{.destination = "box", .binary = "dasko", .session = std::nullopt};
  korvo_testing::TempDir dir_;
};

TEST_P(FileWalk, OutsideAWorkTreePrunesBuildAndDependencyFolders) {
  const auto root = dir_.path() / "plain 'folder'";
  for (const char* path :
       {"b.txt", "a/x.rs", "a/target/out.o", "deep/er/target/y", "node_modules/m.js", ".venv/v",
        "src/__pycache__/c.pyc", ".git/config", "targets/kept"}) {
    write_file(root / path, "x");
  }
  auto list = list_files(host(), root.string());
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_THAT(list->files, ElementsAre("a/x.rs", "b.txt", "targets/kept"));
  EXPECT_FALSE(list->truncated);
}

TEST_P(FileWalk, InsideAWorkTreeListsWhatGitWouldTrack) {
  const auto repo = dir_.path() / "repo";
  ASSERT_TRUE(git::init_repository(repo.string()).has_value());
  write_file(repo / ".gitignore", "target/\n");
  write_file(repo / "target/out.o", "x");
  write_file(repo / "node_modules/m.js", "x");
  write_file(repo / "tracked.txt", "x");
  ASSERT_TRUE(
      git::run(nullptr, repo.string(), {"--literal-pathspecs", "add", "--"}, {"tracked.txt"}, "x"));
  auto list = list_files(host(), repo.string());
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_THAT(list->files, ElementsAre(".gitignore", "node_modules/m.js", "tracked.txt"));
}

TEST_P(FileWalk, MissingFolderGivesTheShellsComplaint) {
  auto list = list_files(host(), (dir_.path() / "missing").string());
  ASSERT_FALSE(list.has_value());
  EXPECT_NE(list.error().find("missing"), std::string::npos) << list.error();
}

INSTANTIATE_TEST_SUITE_P(Hosts, FileWalk, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Remote" : "Local"; });

TEST(FileWalkLimits, KeepsTheFirstPathsInByteOrderOnceEach) {
  korvo_testing::TempDir dir;
  const auto bin = dir.path() / "bin";
  // A shell that lists 50,002 names out of order with one repeated, whatever it is asked.
  write_file(bin / "sh",
             "#!/bin/sh\nprintf './z\\0'; seq -f 'f%05g' 50000 -1 0 | tr '\\n' '\\0'; "
             "printf 'f00000\\0\\0'\n");
  ::chmod((bin / "sh").c_str(), 0755);
  korvo_testing::ScopedEnv env({{"PATH", bin.string() + ":/usr/bin:/bin"}});
  auto list = list_files(nullptr, dir.path().string());
  ASSERT_TRUE(list.has_value()) << list.error();
  ASSERT_EQ(list->files.size(), kFileLimit);
  EXPECT_TRUE(list->truncated);
  EXPECT_EQ(list->files.front(), "f00000");
  EXPECT_EQ(list->files[1], "f00001");
  EXPECT_EQ(list->files.back(), "f49999");
}

}  // namespace
}  // namespace korvo_client::walk
