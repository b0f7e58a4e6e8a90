// testing/self_signed_tls_server.h — a TLS server with a self-signed certificate for
// "localhost" on 127.0.0.1, run by the openssl program, for tests that a client checks
// certificates against the system's trust store. It answers nothing meaningful: a checking
// client never gets past the handshake.
//   korvo_testing::SelfSignedTlsServer server(dir.path());
//   ASSERT_TRUE(server.running());
//   connect_to("https://localhost:" + std::to_string(server.port()));
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace korvo_testing {

class SelfSignedTlsServer {
 public:
  // Makes the key and certificate in `dir` and starts the server; running() is false when
  // either failed. The server may take a moment before it accepts.
  explicit SelfSignedTlsServer(const std::filesystem::path& dir) {
    const auto key = (dir / "key.pem").string();
    const auto cert = (dir / "cert.pem").string();
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
        "-keyout '" +
        key + "' -out '" + cert + "' -subj /CN=localhost -days 1 -nodes >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    port_ = free_port();
    if (port_ == 0) return;
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> args{"openssl", "s_server", "-quiet", "-accept", accept,
                                  "-cert",   cert,       "-key",   key};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execvp("openssl", argv.data());
      ::_exit(127);
    }
  }
  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;
  ~SelfSignedTlsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool running() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }

 private:
  // A port of 127.0.0.1 that was free a moment ago; 0 when none could be found.
  static std::uint16_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
  }

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace korvo_testing
