// The control tunnel against a real OpenSSH server on this machine: the forwarded socket on the
// "remote" side reaches the local control socket, and stops answering when the tunnel ends.
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/tunnel.h"
#include "korvo_client/unique_fd.h"
#include "testing/scoped_env.h"
#include "testing/sshd_server.h"
#include "testing/temp_dir.h"

namespace korvo_client::tunnel {
namespace {

namespace fs = std::filesystem;

sockaddr_un address_of(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// What a connection to `path` reads before the other side closes it; nothing when nobody
// accepts.
std::optional<std::string> greeting_at(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_un address = address_of(path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::nullopt;
  }
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(CtlTunnelOverSshd, RemoteSocketReachesTheLocalOneAndGoesAwayWithTheTunnel) {
  auto sshd = korvo_testing::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  const korvo_testing::SshdServer& server = **sshd;
  korvo_testing::ScopedEnv env({{"DASKO_SSH", server.ssh_program().string()}});

  // The window's control socket: greets every client and hangs up.
  korvo_testing::TempDir window;
  const fs::path local = window.path() / "korvo.sock";
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_un address = address_of(local);
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 4), 0);
  std::thread greeter([&] {
    UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() >= 0) (void)::write(client.get(), "hello", 5);
  });

  const fs::path remote = server.home() / ".korvo" / kRemoteSocketName;
  auto tunnel = CtlTunnel::start(server.target(), local);
  ASSERT_TRUE(tunnel.has_value()) << tunnel.error() << "\n" << server.log();
  EXPECT_TRUE(fs::is_socket(remote));
  EXPECT_EQ(korvo_testing::file_mode(server.home() / ".korvo"), 0700);
  EXPECT_EQ(greeting_at(remote), "hello");
  greeter.join();

  tunnel->killer().kill();
  EXPECT_EQ(std::move(*tunnel).wait_exit(), "ssh exited (signal: 9 (SIGKILL))");
  // sshd leaves the socket file behind (the next start removes it), but nobody answers there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (greeting_at(remote) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(greeting_at(remote), std::nullopt);
}

}  // namespace
}  // namespace korvo_client::tunnel
