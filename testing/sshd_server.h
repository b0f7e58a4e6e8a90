// testing/sshd_server.h — a real OpenSSH server for one test: Debian's /usr/sbin/sshd on
// 127.0.0.1 at a free port, running as the current user (root too), with a host key, a user key,
// an authorized_keys file, a known_hosts file and configurations of its own, all in a private
// temporary folder. Sessions get that folder's "home" as HOME and run their command with the
// chosen login shell, so tests never touch the real ~/.ssh or home. Dropping it stops and reaps
// the server.
//   auto sshd = korvo_testing::SshdServer::start({.login_shell = "/bin/dash"});
//   if (!sshd) GTEST_SKIP() << sshd.error();
//   korvo_testing::ScopedEnv env({{"DASKO_SSH", (*sshd)->ssh_program().string()}});
//   auto out = child_process::run((*sshd)->target().shell("echo hi"));
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "korvo_client/ssh_target.h"
#include "testing/temp_dir.h"

namespace korvo_testing {

class SshdServer {
 public:
  struct Options {
    // The shell that runs each session's command, as a login shell would ("$shell -c command").
    std::string login_shell = "/bin/sh";
    // Commands that bring no ControlPath of their own share one connection (ssh's control
    // master), so that a test of many short commands does not pay a login for each.
    bool share_connection = false;
  };

  // A running server that has accepted one login, or why sshd cannot run here (missing programs,
  // a server that exits or never listens); tests skip with that text.
  static std::expected<std::unique_ptr<SshdServer>, std::string> start(Options options);
  static std::expected<std::unique_ptr<SshdServer>, std::string> start() { return start({}); }

  SshdServer(const SshdServer&) = delete;
  SshdServer& operator=(const SshdServer&) = delete;
  // Ends the shared control connection korvo may have opened to it, the per-connection server
  // processes, then the server itself, and reaps it.
  ~SshdServer();

  // A script that runs ssh with this server's client configuration (`ssh -F`): the value for
  // DASKO_SSH.
  const std::filesystem::path& ssh_program() const { return ssh_program_; }
  // The host alias the client configuration knows.
  const std::string& destination() const { return destination_; }
  // HOME of every session.
  std::filesystem::path home() const { return dir_.path() / "home"; }
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  // What sshd has logged so far.
  std::string log() const;
  // An SSH target for this server; its binary is a placeholder that host operations never run.
  korvo_client::transport::SshTarget target() const;

 private:
  SshdServer() = default;
  std::expected<void, std::string> launch(const Options& options);

  TempDir dir_;
  std::filesystem::path ssh_program_;
  std::string destination_ = "korvo-sshd-test";
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace korvo_testing
