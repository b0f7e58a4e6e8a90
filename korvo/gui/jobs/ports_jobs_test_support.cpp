// The port jobs' tests' machine, compiled once (ports_jobs_test_support.h).
#include "korvo/gui/jobs/ports_jobs_test_support.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "korvo/ctl/internal/line_socket.h"

namespace korvo::gui::jobs::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Everything the host wrote back to one request before it closed the connection.
std::string exchange(const fs::path& socket, const std::string& request) {
  auto fd = korvo::ctl::internal::connect_unix(socket);
  if (!fd) return "<no connection>";
  (void)korvo::ctl::internal::write_all(fd->get(), request + "\n");
  (void)korvo::ctl::internal::set_receive_timeout(fd->get(), 40s);
  std::string all;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::recv(fd->get(), buffer, sizeof buffer, 0);
    if (n > 0) {
      all.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      // A socket with a receive time-out is not restarted after a signal handler ran, whatever
      // the handler's flags: glibc's own signals between threads are enough.
      continue;
    } else {
      return all;
    }
  }
}

// The one reply line of `all`; fails the test when it holds another count of lines.
korvo::ctl::Reply one_reply(const std::string& all) {
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
  auto reply = korvo::ctl::read_reply(all.substr(0, all.find('\n')));
  EXPECT_TRUE(reply.has_value()) << all;
  return reply.value_or(korvo::ctl::Reply{});
}

}  // namespace

std::uint16_t unused_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool answers(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

WebServer::WebServer(const fs::path& root, std::uint16_t port) {
  pid_ = ::fork();
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    const std::string p = std::to_string(port);
    ::execlp("python3", "python3", "-m", "http.server", "--bind", "127.0.0.1", p.c_str(),
             "--directory", root.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Python's start-up through a version manager's shim takes seconds on a loaded machine;
  // a server that exited (a port taken meanwhile) ends the wait at once.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!answers(port) && std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(25ms);
  }
}

WebServer::~WebServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

AgentPorts::AgentPorts() = default;

AgentPorts::~AgentPorts() = default;

void AgentPorts::SetUp() {
  auto sshd = korvo_testing::SshdServer::start({.share_connection = true});
  if (!sshd) GTEST_SKIP() << "sshd cannot run here: " << sshd.error();
  sshd_ = std::move(*sshd);
  env_.set("DASKO_SSH", sshd_->ssh_program().string());
  ASSERT_TRUE(host_.error().empty()) << host_.error();
  korvo_testing::write_file(dir_.path() / "site" / "index.html", "hello from the machine\n");
  port_ = unused_port();
  web_ = std::make_unique<WebServer>(dir_.path() / "site", port_);
  ASSERT_TRUE(answers(port_)) << "python3 -m http.server did not start";
  auto [tx, rx] = korvo_client::channel::unbounded<PortsMessage>();
  tx_.emplace(std::move(tx));
  rx_.emplace(std::move(rx));
}

void AgentPorts::serve(std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)> job) {
  host_.serve(std::move(job));
}

korvo::ctl::Reply AgentPorts::ask(const std::string& request) {
  return one_reply(exchange(dir_.path() / "ctl" / "korvo.sock", request));
}

std::vector<PortsMessage> AgentPorts::posted() {
  std::vector<PortsMessage> out;
  while (auto m = rx_->try_recv()) out.push_back(std::move(*m));
  return out;
}

}  // namespace korvo::gui::jobs::testing
