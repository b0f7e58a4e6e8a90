// testing/fake_dasko/gateway.cpp — the fake gateway's listener and its connections; the descriptor
// and the answers are in gateway_answers.cpp.
#include "testing/fake_dasko/gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "korvo_client/json.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/event_log.h"

namespace korvo_testing::fake_dasko {
namespace {

using korvo_client::UniqueFd;

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void serve_connection(UniqueFd socket, GatewayOptions options, std::string code, std::string token,
                      const EventLog* log) {
  std::string pending;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t feed; (feed = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, feed);
      pending.erase(0, feed + 1);
      if (log) log->line("gateway " + line);
      if (!write_all(socket.get(), gateway_answer(options, code, token, line) + "\n")) return;
    }
    if (pending.size() > kMaxRequestLine) return;
  }
}

}  // namespace

int run_gateway(const GatewayOptions& options) {
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener.get() < 0 ||
      ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), 64) != 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    fmt::print(stderr, "fake gateway: cannot listen: {}\n", std::strerror(errno));
    return 1;
  }
  const std::uint16_t port = ntohs(address.sin_port);
  const std::string code = fmt::format("pair-{}", ::getpid());
  const std::string token = fmt::format("token-{}", ::getpid());

  std::optional<EventLog> log;
  if (const char* path = std::getenv("FAKE_DASKO_LOG"); path && *path) {
    if (auto opened = EventLog::open(path)) log.emplace(std::move(*opened));
  }

  std::string line;
  if (const char* scripted = std::getenv("FAKE_DASKO_GATEWAY_DESCRIPTOR"); scripted) {
    line = scripted;
    for (std::size_t at; (at = line.find("{port}")) != std::string::npos;) {
      line.replace(at, 6, std::to_string(port));
    }
  } else {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    line = gateway_descriptor(options, port, code, static_cast<std::uint64_t>(now)).dump();
  }
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
  if (log) log->line("gateway up " + std::to_string(port));

  if (const char* exit_ms = std::getenv("FAKE_DASKO_GATEWAY_EXIT_MS"); exit_ms && *exit_ms) {
    const long ms = std::strtol(exit_ms, nullptr, 10);
    std::thread([ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      std::_Exit(0);
    }).detach();
  }

  const EventLog* log_ptr = log ? &*log : nullptr;
  for (;;) {
    UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      fmt::print(stderr, "fake gateway: accept failed: {}\n", std::strerror(errno));
      return 1;
    }
    std::thread(serve_connection, std::move(connection), options, code, token, log_ptr).detach();
  }
}

}  // namespace korvo_testing::fake_dasko
