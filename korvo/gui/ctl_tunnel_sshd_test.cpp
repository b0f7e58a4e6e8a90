// The control tunnel over a real sshd: `korvo ctl` on the machine reaches the window, and the
// tunnel comes back after its ssh dies.
#include "korvo/gui/ctl_tunnel.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/ctl/test_host.h"
#include "korvo/gui/ctl_tunnel_test_support.h"
#include "korvo_client/child_process.h"
#include "korvo_client/unique_fd.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui::ctl_tunnel {
namespace {

namespace fs = std::filesystem;
using korvo_client::UniqueFd;
using Kind = TunnelState::Kind;
using testing::eventually;
using testing::is_in;
using testing::ssh_script;
using testing::StopAllAtEnd;

// Starts a real sshd, points the shared ssh script at it, and has sync() open one tunnel to a
// TestHost that listens on a local socket. A ping run over ssh exercises the whole path; the test
// then finds this process's own ssh child through /proc, kills it, and waits for Down and Up
// before it pings again. After stop_all() a raw connect to the remote socket has to fail. The
// server's home is a local directory, so its sockets can be looked at directly.
bool answers(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The tunnel's own ssh: the child of this process that carries the reverse forward.
std::optional<pid_t> forward_child() {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
  while (const dirent* entry = ::readdir(proc.get())) {
    // atoi gives 0 for names such as "self" or "meminfo", so only the numeric process entries go
    // on.
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string stat = korvo_testing::read_file(fmt::format("/proc/{}/stat", pid));
    // The command name in stat stands in parentheses and may itself hold spaces or ')', so the
    // fields are counted from the last ')': in "42 (a) b) S 7" the state S is skipped and 7 is
    // read as the parent.
    const std::size_t close = stat.rfind(')');
    int parent = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) != 1 || parent != ::getpid()) {
      continue;
    }
    const std::string cmdline = korvo_testing::read_file(fmt::format("/proc/{}/cmdline", pid));
    // Arguments in cmdline are separated by NUL bytes. The explicit length 4 keeps both NULs in
    // the pattern; without it the literal would end at its first byte and the empty pattern would
    // match every process.
    if (cmdline.find(std::string("\0-R\0", 4)) != std::string::npos) return pid;
  }
  return std::nullopt;
}

TEST(CtlTunnelsOverSshd, KorvoCtlOnTheMachineReachesTheWindowAndTheTunnelComesBackAfterSshDies) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  const korvo_testing::SshdServer& server = **sshd;
  StopAllAtEnd cleanup;
  // The script is completed under another name and then renamed into place, so whoever runs it
  // never meets a half-written or not yet executable file.
  korvo_testing::write_file(ssh_script().string() + ".new",
                            "#!/bin/sh\nexec " +
                                korvo_client::transport::quote(server.ssh_program().string()) +
                                " \"$@\"\n");
  fs::permissions(ssh_script().string() + ".new", fs::perms::owner_all);
  fs::rename(ssh_script().string() + ".new", ssh_script());

  korvo_testing::TempDir window;
  korvo::ctl::TestHost host(window.path() / "korvo.sock");
  ASSERT_EQ(host.error(), "");
  // What an agent on the machine runs: `korvo ctl` finds ~/.korvo/korvo-remote.sock by itself.
  const std::string ping = korvo_client::transport::quote(KORVO_PATH) + " ctl ping";
  auto ping_output = [&] {
    // Stderr and a failed run's message are part of the result, so a mismatch with "ok\n" shows
    // its cause.
    auto done = korvo_client::child_process::run(server.target().shell(ping));
    return done ? done->stdout_bytes + done->stderr_text() : done.error().message();
  };

  sync({{"box", server.target()}}, window.path() / "korvo.sock");
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); })) << state("box")->reason;
  EXPECT_TRUE(fs::is_socket(server.home() / ".korvo/korvo-remote.sock"));
  EXPECT_EQ(ping_output(), "ok\n");

  const auto ssh = forward_child();
  ASSERT_TRUE(ssh.has_value());
  ::kill(*ssh, SIGKILL);
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Down); }));
  const auto down_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([] { return is_in("box", Kind::Up); }));
  // The first retry wait is 2 s; allow for the moment the Down state was seen.
  EXPECT_GE(std::chrono::steady_clock::now() - down_at, std::chrono::milliseconds(1500));
  EXPECT_EQ(ping_output(), "ok\n");

  stop_all();
  // A socket file can outlive its listener, so the check is a refused connect, not a missing file.
  EXPECT_TRUE(eventually([&] { return !answers(server.home() / ".korvo/korvo-remote.sock"); }));
}

}  // namespace
}  // namespace korvo::gui::ctl_tunnel
