#include "korvo_client/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::folders {
namespace {

using korvo_testing::write_file;

std::vector<std::string> names_of(const FolderListing& listing) {
  std::vector<std::string> names;
  for (const auto& entry : listing.entries)
    names.push_back(entry.name + (entry.is_repo ? "*" : ""));
  return names;
}

TEST(FolderPaths, ParentAndExpansion) {
  const struct {
    std::string_view path;
    std::optional<std::string> parent;
  } kParents[] = {{"/usr", "/"},         {"/usr/lib/", "/usr"}, {"/", std::nullopt},
                  {"usr", std::nullopt}, {"a/b", "a"},          {"", std::nullopt}};
  for (const auto& c : kParents) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(parent_of(c.path), c.parent);
  }

  korvo_testing::ScopedEnv env({{"HOME", "/home/ann/"}});
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    std::string_view path;
    std::string expanded;
  } kExpanded[] = {{"/etc/", "/etc/"},      {"~", "/home/ann/"}, {"~/src", "/home/ann/src"},
                   {"docs", cwd + "/docs"}, {"", cwd + "/"},     {" ~", cwd + "/ ~"}};
  for (const auto& c : kExpanded) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(expand_path(c.path), c.expanded);
  }
}

// Sub-folders, hidden ones, links to folders and repositories, next to things that are skipped.
void make_tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  for (const char* folder : {"B", "a", "C", ".hidden", "repo", "worktree"}) {
    fs::create_directories(root / folder);
  }
  fs::create_directories(root / "repo" / ".git");
  write_file(root / "worktree" / ".git", "gitdir: elsewhere\n");
  write_file(root / "file.txt", "x");
  fs::create_directory_symlink(root / "C", root / "link");
  fs::create_symlink(root / "file.txt", root / "file-link");
  fs::create_directory_symlink(root / "gone", root / "dangling");
}

TEST(FolderListings, LocalListsSubFoldersByLowerCaseName) {
  korvo_testing::TempDir dir;
  make_tree(dir.path());
  auto listing = list_local(dir.path().string() + "/");
  ASSERT_TRUE(listing.has_value()) << listing.error();
  EXPECT_EQ(listing->path, dir.path().string() + "/");
  EXPECT_EQ(names_of(*listing),
            (std::vector<std::string>{".hidden", "a", "B", "C", "link", "repo*", "worktree*"}));
  EXPECT_EQ(listing->entries[1].path, (dir.path() / "a").string());
  EXPECT_EQ(list_local((dir.path() / "missing").string()).error(),
            "No such file or directory (os error 2)");
}

TEST(FolderListings, RemoteListsTheFolderTheShellReports) {
  korvo_testing::TempDir dir;
  make_tree(dir.path());
  std::filesystem::create_directories(dir.path() / "..twodots");
  korvo_testing::ScopedEnv env({{"DASKO_SSH", FAKE_SSH_PATH}, {"HOME", dir.path().string()}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};

  auto home = list_remote(machine, "~");
  ASSERT_TRUE(home.has_value()) << home.error();
  EXPECT_EQ(home->path, dir.path().string());
  EXPECT_EQ(names_of(*home),
            (std::vector<std::string>{".hidden", "a", "B", "C", "link", "repo*", "worktree*"}));
  EXPECT_EQ(home->entries[1].path, home->path + "/a");

  auto nested = list_remote(machine, "~/repo");
  ASSERT_TRUE(nested.has_value()) << nested.error();
  EXPECT_EQ(names_of(*nested), (std::vector<std::string>{".git"}));

  auto missing = list_remote(machine, "/no such 'dir'");
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("no such 'dir'"), std::string::npos) << missing.error();
}

// ssh starts the remote shell in the home folder, so relative paths are the home's.
TEST(FolderListings, RemoteFolderNamedLikeAnOptionOfCdIsListedAsAFolder) {
  korvo_testing::TempDir dir;
  const auto home = dir.path() / "home";
  std::filesystem::create_directories(home / "-x" / "inner");
  const auto ssh = dir.path() / "ssh";
  write_file(ssh, "#!/bin/sh\ncd \"$HOME\" && exec '" + std::string(FAKE_SSH_PATH) + "' \"$@\"\n");
  std::filesystem::permissions(ssh, std::filesystem::perms::owner_all);
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}, {"HOME", home.string()}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};

  auto dashed = list_remote(machine, "-x");
  ASSERT_TRUE(dashed.has_value()) << dashed.error();
  EXPECT_EQ(dashed->path, (home / "-x").string());
  EXPECT_EQ(names_of(*dashed), (std::vector<std::string>{"inner"}));
  // Neither lists another folder: "-P" would be the home, "-" the folder before.
  for (const char* path : {"-P", "-"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(list_remote(machine, path).has_value());
  }
}

}  // namespace
}  // namespace korvo_client::folders
