// The Files tab's document jobs: where the staged version is read, and saves and loads over a
// real sshd (the stamp from cksum, the bytes on both ends, a stamp that fails after a write).
#include "korvo/gui/jobs/files_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo_client/child_process.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;

// A git on PATH that writes down its arguments and fails.
TEST(StagedVersion, AFileAtTheRootIsReadFromTheRootFolder) {
  korvo_testing::TempDir dir;
  // A script started through PATH sees its full path as "$0", so the arguments land beside it in
  // `git.args`. The exit status of 1 makes every read fail, which is enough here: only the command
  // line is under test.
  write_file(dir.path() / "git", "#!/bin/sh\necho \"$@\" >> \"$0.args\"\nexit 1\n");
  fs::permissions(dir.path() / "git", fs::perms::owner_all);
  korvo_testing::ScopedEnv path({{"PATH", dir.path().string() + ":" + std::getenv("PATH")}});
  const struct {
    const char* path;
    const char* args;
  } kCases[] = {
      {"/a.txt", "-C / show --no-textconv :0:./a.txt\n"},
      {"/w/src/a.txt", "-C /w/src show --no-textconv :0:./a.txt\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // The script appends, so arguments left by the previous case would stand before this one's. On
    // the first pass there is no file yet, and `fs::remove` just returns false.
    fs::remove(dir.path() / "git.args");
    auto read = staged_version(std::nullopt, c.path);
    // A git that fails still answers as `TextRead`, with the error inside `text`, not as another
    // message type.
    ASSERT_TRUE(std::holds_alternative<TextRead>(read));
    EXPECT_FALSE(std::get<TextRead>(read).text.has_value());
    // `-C` takes the folder and ":0:./a.txt" names the index entry relative to it. For "/a.txt"
    // the folder must stay "/", since cutting at the last slash alone would leave it empty.
    EXPECT_EQ(read_file(dir.path() / "git.args"), c.args);
  }
}

std::string sha256_of(const HostTarget& host, const std::string& path) {
  korvo_client::Command command =
      host ? host->shell("sha256sum " + path) : korvo_client::Command("sha256sum").arg(path);
  auto out = korvo_client::child_process::run(command);
  if (!out || !out->success()) return "failed";
  // The line of output is the digest, 64 hex digits, followed by the file's name, which the
  // comparison leaves out.
  return out->stdout_bytes.substr(0, 64);
}

TEST(DocumentJobsOverSsh, StampFromCksumAndTheSavedBytesOnBothEnds) {
  auto sshd =
      korvo_testing::SshdServer::start({.login_shell = "/bin/sh", .share_connection = true});
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  // Must follow the check above, as the program's path comes from the started server, and must
  // precede the first job given the host.
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  korvo_testing::TempDir dir;
  const std::string file = (dir.path() / "notes.txt").string();
  write_file(file, "before\n");
  const HostTarget host = (*sshd)->target();
  const files::Machine machine{"box"};

  auto loaded = std::get<Document>(load_document(host, machine, file, 7));
  ASSERT_TRUE(loaded.text.has_value()) << loaded.text.error();
  EXPECT_EQ(loaded.text->text, "before\n");
  EXPECT_EQ(loaded.generation, 7u);
  // The expected stamp is worked out apart from the job: cksum prints checksum, byte count and
  // name, and the first two are joined by a colon. "before\n" has 7 bytes, so the stamp ends in
  // ":7".
  auto cksum = korvo_client::child_process::run(korvo_client::Command("cksum").arg(file));
  ASSERT_TRUE(cksum && cksum->success());
  std::istringstream words(cksum->stdout_bytes);
  std::string checksum, size;
  words >> checksum >> size;
  EXPECT_EQ(loaded.stamp, checksum + ":" + size);

  // The "é" takes two bytes in UTF-8, so this text has 10 bytes for 9 characters. A conversion on
  // the way to the host would show in the bytes read back below.
  auto saved = std::get<Saved>(save_document(host, machine, file, "after: é\n"));
  EXPECT_FALSE(saved.error) << *saved.error;
  EXPECT_EQ(saved.text, "after: é\n");
  EXPECT_EQ(saved.machine, machine);
  // Checked first because an absent stamp would also differ from the loaded one and let the next
  // line pass for nothing.
  ASSERT_TRUE(saved.stamp);
  EXPECT_NE(saved.stamp, loaded.stamp);
  EXPECT_EQ(read_file(file), "after: é\n");
  EXPECT_EQ(sha256_of(host, file), sha256_of(std::nullopt, file));
}

// A login shell whose cksum fails: the write works, the stamp does not, and the save stands.
TEST(DocumentJobsOverSsh, ASaveWhoseStampFailsIsStillSaved) {
  korvo_testing::TempDir dir;
  fs::create_directories(dir.path() / "bin");
  write_file(dir.path() / "bin" / "cksum", "#!/bin/sh\nexit 1\n");
  fs::permissions(dir.path() / "bin" / "cksum", fs::perms::owner_all);
  const fs::path shell = dir.path() / "shell";
  // Puts the folder of the failing `cksum` in front of PATH, then hands its arguments to the real
  // shell. Commands other than `cksum` are still found further along, so only the stamp breaks.
  write_file(shell, "#!/bin/sh\nPATH=" + (dir.path() / "bin").string() + ":$PATH\nexport PATH\n" +
                        "exec /bin/sh \"$@\"\n");
  fs::permissions(shell, fs::perms::owner_all);
  auto sshd = korvo_testing::SshdServer::start({.login_shell = shell.string()});
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  const std::string file = (dir.path() / "a.txt").string();
  write_file(file, "old\n");
  auto saved =
      std::get<Saved>(save_document((*sshd)->target(), files::Machine{"box"}, file, "new\n"));
  EXPECT_FALSE(saved.error) << *saved.error;
  // The missing stamp is the only trace of the failure: `error` stays empty and the new bytes are
  // in the file.
  EXPECT_FALSE(saved.stamp);
  EXPECT_EQ(read_file(file), "new\n");
}

}  // namespace
}  // namespace korvo::gui::jobs
