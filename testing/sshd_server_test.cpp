/*
 * Drives real servers through SshdServer and checks them from outside: a command sent with
 * ssh_program() must report the chosen shell and the private home, and once the handle is reset
 * neither the process nor its listening port may remain. Where sshd cannot run, both tests skip
 * with the reason from start().
 */
#include "testing/sshd_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "korvo_client/child_process.h"
#include "korvo_client/unique_fd.h"

namespace korvo_testing {
namespace {

namespace fs = std::filesystem;
using korvo_client::Command;

TEST(SshdServer, RunsEachCommandWithTheChosenLoginShellAndThePrivateHome) {
  for (const std::string shell : {"/bin/dash", "/bin/bash"}) {
    SCOPED_TRACE(shell);
    auto sshd = SshdServer::start({.login_shell = shell});
    if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
    const SshdServer& server = **sshd;
    // BatchMode makes ssh fail instead of waiting at a prompt. The remote shell expands $$ itself,
    // so readlink names the binary that runs the command.
    auto done = korvo_client::child_process::run(Command(server.ssh_program())
                                                     .arg("-o")
                                                     .arg("BatchMode=yes")
                                                     .arg(server.destination())
                                                     .arg("readlink /proc/$$/exe; pwd"));
    ASSERT_TRUE(done.has_value());
    ASSERT_TRUE(done->success()) << done->stderr_text();
    EXPECT_EQ(done->stdout_bytes,
              fs::canonical(shell).string() + "\n" + server.home().string() + "\n");
  }
}

TEST(SshdServer, DropStopsAndReapsTheServer) {
  auto sshd = SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  // Copied first, because reset() leaves no server to ask.
  const pid_t pid = (*sshd)->pid();
  const std::uint16_t port = (*sshd)->port();
  sshd->reset();

  // Signal 0 only probes. An unreaped zombie would still answer 0, so ESRCH proves the reaping
  // too.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  korvo_client::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  EXPECT_NE(::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

}  // namespace
}  // namespace korvo_testing
