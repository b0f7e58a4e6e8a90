// Entry changes, transfers, commit views, image paste and port forwards against a real OpenSSH
// server on 127.0.0.1, with the login shells dash and bash. Skipped where sshd cannot run.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/child_process.h"
#include "korvo_client/commit.h"
#include "korvo_client/download.h"
#include "korvo_client/entries.h"
#include "korvo_client/git.h"
#include "korvo_client/paste.h"
#include "korvo_client/ports.h"
#include "korvo_client/sshd_test_support.h"
#include "korvo_client/upload.h"
#include "korvo_client/write.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo_client {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;
using namespace std::chrono_literals;

// Drives the host operations through a real SSH server on this machine, so what a remote call did
// can be checked directly in the local file system. check_changes_survive takes awkward names
// through create, save, rename, upload, download, commit view and delete, once for each of two
// login shells; the other tests cover a pasted image and a port forward. Each test first starts
// the server, then points DASKO_SSH at its ssh program, and only then calls the client.
std::string run_git(const fs::path& repo, std::initializer_list<std::string> words) {
  Command command("git");
  command.arg("-C").arg(repo.string());
  for (const auto& w : words) command.arg(w);
  auto done = child_process::run(command);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; a git that could not be run gives an empty string.
  EXPECT_TRUE(done && done->success()) << (done ? done->stderr_text() : done.error().message());
  return done ? done->stdout_bytes : std::string();
}

void check_changes_survive(const std::string& login_shell) {
  auto sshd =
      korvo_testing::SshdServer::start({.login_shell = login_shell, .share_connection = true});
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  korvo_testing::TempDir dir;
  // Git run from this process inherits these: the machine's own configuration is shut out, and
  // commits have an identity without one being set up.
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()},
                                {"GIT_CONFIG_GLOBAL", "/dev/null"},
                                {"GIT_CONFIG_NOSYSTEM", "1"},
                                {"GIT_AUTHOR_NAME", "Ada"},
                                {"GIT_AUTHOR_EMAIL", "ada@example.org"},
                                {"GIT_COMMITTER_NAME", "Ada"},
                                {"GIT_COMMITTER_EMAIL", "ada@example.org"}});
  const transport::SshTarget target = (*sshd)->target();
  const transport::SshTarget* host = &target;
  const fs::path base = dir.path() / "remote";
  const fs::path local = dir.path() / "local";
  fs::create_directories(base);
  fs::create_directories(local);

  for (const auto& name : kHostileNames) {
    SCOPED_TRACE(name);
    auto folder = entries::create_entry(host, base.string(), name, true);
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, (base / name).string());
    // The file gets the same name as its folder, so the awkward text occurs twice in the path the
    // remote shell sees.
    auto file = entries::create_entry(host, *folder, name, false);
    ASSERT_TRUE(file) << file.error();
    // Saving needs the file to exist already, which the create step above has seen to.
    ASSERT_TRUE(write::write_text(host, *file, "saved " + name));
    EXPECT_EQ(read_file(*file), "saved " + name);

    // The rename also clears the way for the upload below: the uploaded folder has the same name
    // and would otherwise meet this file in the same place.
    auto renamed = entries::rename_entry(host, *file, name + ".old");
    ASSERT_TRUE(renamed) << renamed.error();
    EXPECT_EQ(read_file(*renamed), "saved " + name);

    // The folder travels both ways as a tar stream and comes back with the same tree.
    const fs::path source = local / "up" / name;
    write_file(source / name, "uploaded");
    // The link's target is relative, and the check after the upload reads the link's own text, so
    // a transfer that followed the link would fail there.
    fs::create_symlink(name, source / "link");
    auto sent = upload::upload_path(host, source.string(), *folder);
    ASSERT_TRUE(sent) << sent.error();
    EXPECT_EQ(read_file(fs::path(*folder) / name / name), "uploaded");
    EXPECT_EQ(fs::read_symlink(fs::path(*folder) / name / "link"), name);
    EXPECT_EQ(upload::upload_path(host, source.string(), *folder).error(),
              name + " already exists");
    const fs::path archive = local / "down.tar.gz";
    ASSERT_TRUE(download::download_path(host, *folder, true, archive));
    // By default GNU tar escapes special characters in its listing, so the search for the raw name
    // could miss it; literal quoting prints names as they are.
    auto listed = child_process::run(
        Command("tar").arg("--quoting-style=literal").arg("-tzf").arg(archive.string()));
    ASSERT_TRUE(listed && listed->success());
    // Paths in the archive start with the downloaded folder's own name, hence the name twice
    // before link.
    EXPECT_NE(listed->stdout_bytes.find(name + "/" + name + "/link"), std::string::npos);
    ASSERT_TRUE(download::download_path(host, *renamed, false, local / "down.txt"));
    EXPECT_EQ(read_file(local / "down.txt"), "saved " + name);

    // A commit of a repository in that folder, through the same quoting.
    run_git(*folder, {"init", "-q"});
    // The two dashes keep a name that starts with a dash from being read as an option. Only this
    // file is added, so the commit view must show one file although the folder holds the uploaded
    // tree too.
    run_git(*folder, {"add", "--", name + ".old"});
    run_git(*folder, {"commit", "-q", "-m", "add " + name});
    // Cuts the newline off the 40 hex digits that rev-parse prints.
    const std::string hash = run_git(*folder, {"rev-parse", "HEAD"}).substr(0, 40);
    auto view = commit::show_commit(host, *folder, hash);
    ASSERT_TRUE(view) << view.error();
    ASSERT_EQ(view->files.size(), 1u);
    EXPECT_EQ(view->message, "add " + name);

    ASSERT_TRUE(entries::delete_entry(host, *folder));
    EXPECT_FALSE(fs::exists(*folder));
  }
  // Nothing in a name ran: no command substitution left its mark.
  for (const fs::path& place : {(*sshd)->home(), base, dir.path()}) {
    // A relative file name would land in the working directory of whatever shell ran it, so the
    // login home is looked at as well as the test's own folders.
    EXPECT_FALSE(fs::exists(place / "pwned")) << place;
  }
}

TEST(HostChangesOverSshd, HostileNamesSurviveWithLoginShellDash) {
  check_changes_survive("/bin/dash");
}

TEST(HostChangesOverSshd, HostileNamesSurviveWithLoginShellBash) {
  check_changes_survive("/bin/bash");
}

TEST(HostChangesOverSshd, PastedImageLandsInTheRemotePasteFolderUnchanged) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  const transport::SshTarget target = (*sshd)->target();
  std::vector<std::uint8_t> pixels;
  // The factor 31 is odd, so any 256 bytes in a row hold every byte value once, beginning 7, 38,
  // 69. Zero bytes and line ends are thus among what must arrive unchanged.
  for (int i = 0; i < 1 << 20; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 31 + 7));

  auto stored = paste::stash_image(&target, paste::Bytes{pixels, paste::ImageKind::Png});
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(fs::path(*stored).parent_path(), (*sshd)->home() / ".korvo" / "paste");
  const std::string got = read_file(*stored);
  EXPECT_EQ(got, std::string(pixels.begin(), pixels.end()));
}

TEST(HostChangesOverSshd, ForwardServesTheRemotePageAndEndsWhenDropped) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
  korvo_testing::TempDir dir;
  write_file(dir.path() / "index.html", "served over the forward\n");
  const std::uint16_t remote_port = *ports::free_local_port(0);
  // The shell starts the server in the background and prints its process id, so the run can end
  // while the server goes on. Its output goes to /dev/null, since it would otherwise keep the pipe
  // open. Folder and port are passed as $1 and $2 and need no quoting in the script; the word sh
  // fills $0.
  auto server = child_process::run(
      Command("/bin/sh")
          .arg("-c")
          .arg(
              "python3 -m http.server --bind 127.0.0.1 --directory \"$1\" \"$2\" >/dev/null 2>&1 & "
              "echo $!")
          .arg("sh")
          .arg(dir.path().string())
          .arg(std::to_string(remote_port)));
  ASSERT_TRUE(server && server->success());
  const std::string server_pid =
      std::string(server->stdout_bytes.substr(0, server->stdout_bytes.find('\n')));
  // Waits until the port no longer counts as free, which means the server has bound it; 200 rounds
  // of 25 ms make at most about 5 seconds.
  for (int i = 0; i < 200 && ports::free_local_port(remote_port) == remote_port; ++i) {
    std::this_thread::sleep_for(25ms);
  }

  const std::uint16_t local_port = *ports::free_local_port(remote_port);
  EXPECT_NE(local_port, remote_port);  // the server holds it here, so another one is chosen
  {
    // The forward lives in this block alone, so its end at the closing brace is what the check
    // after it observes.
    auto forward =
        ports::PortForward::start((*sshd)->target(), local_port, "127.0.0.1", remote_port);
    ASSERT_TRUE(forward) << forward.error();
    auto page = child_process::run(
        Command("curl")
            .arg("-s")
            .arg("--max-time")
            .arg("10")
            .arg("http://127.0.0.1:" + std::to_string(local_port) + "/index.html"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->stdout_bytes, "served over the forward\n");
    EXPECT_FALSE(forward->has_exited());
  }
  // Dropped: the local end is free again.
  for (int i = 0; i < 200 && ports::free_local_port(local_port) != local_port; ++i) {
    std::this_thread::sleep_for(25ms);
  }
  // The loop may also have ended by running out of rounds, so the outcome is asserted here.
  EXPECT_EQ(ports::free_local_port(local_port), local_port);
  (void)child_process::run(Command("kill").arg(server_pid));
}

}  // namespace
}  // namespace korvo_client
