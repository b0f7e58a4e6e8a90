// Host file operations against a real OpenSSH server on this machine, so that the remote command
// lines meet a real login shell (dash and bash): the 2 MiB text cut, the binary refusal, and
// names that a shell would otherwise split, expand or run.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/folders.h"
#include "korvo_client/git.h"
#include "korvo_client/read.h"
#include "korvo_client/sshd_test_support.h"
#include "korvo_client/walk.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo_client {
namespace {

namespace fs = std::filesystem;

TEST(HostFilesOverSshd, TextReadsKeepTwoMebibytesAndRefuseANulByteHereAndRemotely) {
  auto sshd = korvo_testing::SshdServer::start();
  // A machine that cannot run sshd skips the test instead of failing it.
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  // Makes the remote calls below use the server's own ssh program; the variable must stay set
  // until the last of them has returned.
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  const transport::SshTarget target = (*sshd)->target();

  korvo_testing::TempDir dir;
  const std::string big = (dir.path() / "big.txt").string();
  const std::string nul = (dir.path() / "nul.txt").string();
  // One byte over the limit, with the only 'b' at the very end: a cut at exactly the limit leaves
  // nothing but 'a', so a 'b' in the result would mean one byte too many.
  std::string bytes(read::kTextLimit + 1, 'a');
  bytes.back() = 'b';
  korvo_testing::write_file(big, bytes);
  // The length is given because a string built from the bare literal would end at the NUL. It is 4
  // + 1 + 4 = 9.
  korvo_testing::write_file(nul, std::string("text\0more", 9));

  // A null host means this machine. The cast gives both list elements one type, without which the
  // loop's list could not be deduced.
  for (const transport::SshTarget* host :
       {static_cast<const transport::SshTarget*>(nullptr), &target}) {
    SCOPED_TRACE(host == nullptr ? "here" : "over ssh");
    auto text = read::read_text(host, read::FilePath{big});
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_TRUE(text->truncated);
    // Written out as 2 * 1024 * 1024 instead of kTextLimit, so that a change of the constant shows
    // up here.
    EXPECT_EQ(text->text.size(), 2'097'152u);
    EXPECT_EQ(text->text.find('b'), std::string::npos);
    EXPECT_EQ(read::read_text(host, read::FilePath{nul}), std::unexpected("binary file"));
  }
}

// Each hostile name is a folder holding a git work tree with a file of the same name.
void check_names_survive(const std::string& login_shell) {
  auto sshd =
      korvo_testing::SshdServer::start({.login_shell = login_shell, .share_connection = true});
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  const transport::SshTarget target = (*sshd)->target();

  korvo_testing::TempDir dir;
  const fs::path base = dir.path() / "tree";
  for (const auto& name : kHostileNames) {
    SCOPED_TRACE(name);
    // Using the name twice puts it into both the folder and the file part of each command line.
    const fs::path folder = base / name;
    const std::string file = (folder / name).string();
    const std::string content = "content of " + name + "\n";
    korvo_testing::write_file(file, content);
    ASSERT_TRUE(git::init_repository(folder.string()).has_value());

    EXPECT_EQ(read::read_text(&target, read::FilePath{file}), (read::TextFile{content, false}));
    auto stamp = read::file_stamp(&target, file);
    ASSERT_TRUE(stamp.has_value()) << stamp.error();
    // The stamp ends with the size in bytes: for a name `a b` the content is 11 + 3 + 1 = 15
    // bytes, so the ending is `:15`.
    EXPECT_TRUE(stamp->ends_with(":" + std::to_string(content.size()))) << *stamp;
    EXPECT_TRUE(read::is_file(&target, file));

    auto files = walk::list_files(&target, folder.string());
    ASSERT_TRUE(files.has_value()) << files.error();
    // Paths come back relative to the folder, and nothing from .git is listed.
    EXPECT_EQ(files->files, std::vector<std::string>{name});

    // Without --literal-pathspecs git would itself read characters such as `*` or a leading `:` as
    // a pattern, even after the shell passed them on intact. The `--` keeps a name that starts
    // with a dash from being taken as an option.
    auto added = git::run(&target, folder.string(), {"--literal-pathspecs", "add", "--"}, {name},
                          "git add failed");
    ASSERT_TRUE(added.has_value()) << added.error();
    // Reads the index, not the work tree, so this also shows that the add above staged the file
    // under its exact name.
    EXPECT_EQ(read::read_text(&target, read::StagedFile{folder.string(), name}),
              (read::TextFile{content, false}));
  }

  auto listing = folders::list_remote(target, base.string());
  ASSERT_TRUE(listing.has_value()) << listing.error();
  EXPECT_EQ(listing->path, base.string());
  std::vector<folders::FolderEntry> expected;
  for (const auto& name : kHostileNames) expected.push_back({name, (base / name).string(), true});
  std::vector<folders::FolderEntry> got = listing->entries;
  // Both sides are sorted the same way, so the order of the remote listing is not part of this
  // check.
  const auto by_name = [](const auto& a, const auto& b) { return a.name < b.name; };
  std::ranges::sort(expected, by_name);
  std::ranges::sort(got, by_name);
  EXPECT_EQ(got, expected);

  // Nothing in a name ran: no command substitution left its mark in the session's folder.
  for (const fs::path& place : {(*sshd)->home(), base, dir.path()}) {
    EXPECT_FALSE(fs::exists(place / "pwned")) << place;
  }
}

// Quoting has to hold in both shells, so a change to the command lines must pass this test and the
// next one.
TEST(HostFilesOverSshd, HostileNamesSurviveEveryRemoteOperationWithLoginShellDash) {
  check_names_survive("/bin/dash");
}

// Bash gives meaning to more characters than dash, for example in brace expansion.
TEST(HostFilesOverSshd, HostileNamesSurviveEveryRemoteOperationWithLoginShellBash) {
  check_names_survive("/bin/bash");
}

}  // namespace
}  // namespace korvo_client
