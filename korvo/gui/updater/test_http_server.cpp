// korvo/gui/updater/test_http_server.cpp — the loopback HTTP server of the tests.
#include "korvo/gui/updater/test_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>

#include "korvo_client/thread_name.h"

namespace korvo::gui::updater {
namespace {

// Bounds how long a request head may grow before reading stops. It is tested between reads, so the
// head can end up to 4095 bytes above it.
constexpr std::size_t kHeaderLimit = 64 * 1024;

// False once the peer is gone.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a hung-up client
    // into an error return; otherwise SIGPIPE would end the test process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string_view reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer() {
  listener_ = korvo_client::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so servers can run side by side; getsockname below
  // finds out which one it was.
  addr.sin_port = 0;
  [[maybe_unused]] const int bound =
      ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  assert(bound == 0);
  ::listen(listener_.get(), 16);
  socklen_t len = sizeof addr;
  ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  int pipe_fds[2];
  [[maybe_unused]] const int piped = ::pipe2(pipe_fds, O_CLOEXEC);
  assert(piped == 0);
  wake_read_ = korvo_client::UniqueFd(pipe_fds[0]);
  wake_write_ = korvo_client::UniqueFd(pipe_fds[1]);
  // Started last, because run() polls the listener and the wake pipe at once and both must exist
  // by then.
  thread_ = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer() {
  const char byte = 0;
  // The byte is never read, so the pipe stays readable and this single write ends the accept loop
  // as well as a pause or a spread in progress.
  [[maybe_unused]] const ssize_t n = ::write(wake_write_.get(), &byte, 1);
  thread_.join();
}

std::string TestHttpServer::url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

// Serving a path again replaces its route. The lock is needed because the server thread looks
// routes up while the test adds them.
void TestHttpServer::serve(std::string path, std::string body, int status) {
  std::scoped_lock lock(mu_);
  routes_[std::move(path)] = Route{status, std::move(body), true, {}};
}

// Without a Content-Length the client learns the end of the body from the connection closing.
void TestHttpServer::serve_unsized(std::string path, std::string body) {
  std::scoped_lock lock(mu_);
  routes_[std::move(path)] = Route{200, std::move(body), false, {}};
}

void TestHttpServer::serve_paced(std::string path, std::string body,
                                 std::chrono::milliseconds pause) {
  // The pause falls between header and body, so the client already has status and length while it
  // waits.
  std::scoped_lock lock(mu_);
  routes_[std::move(path)] = Route{200, std::move(body), true, {}, pause};
}

void TestHttpServer::serve_spread(std::string path, std::string body,
                                  std::chrono::milliseconds over, bool sized) {
  std::scoped_lock lock(mu_);
  routes_[std::move(path)] = Route{200, std::move(body), sized, {}, {}, over};
}

void TestHttpServer::redirect(std::string path, std::string location) {
  std::scoped_lock lock(mu_);
  routes_[std::move(path)] = Route{302, "", true, std::move(location)};
}

std::vector<std::string> TestHttpServer::requested() const {
  // Returns a copy, in order of arrival, including paths that have no route.
  std::scoped_lock lock(mu_);
  return requested_;
}

void TestHttpServer::run() {
  korvo_client::thread_name::set_current("korvo-test-http");
  while (true) {
    pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listener, so shutdown wins over a client that is waiting.
    if (fds[1].revents != 0) return;
    korvo_client::UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    // Clients are answered one at a time on this thread, so a paced or spread answer holds up the
    // next. The connection closes when `client` leaves scope.
    if (client.get() >= 0) answer(client.get());
  }
}

void TestHttpServer::answer(int client) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kHeaderLimit) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET /path HTTP/1.1"
  const auto first_space = head.find(' ');
  const auto second_space = head.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) return;
  // For "GET /a HTTP/1.1" the blanks are at 3 and 6, which gives two characters from position 4,
  // "/a".
  const std::string path = head.substr(first_space + 1, second_space - first_space - 1);
  Route route;
  {
    // The route is copied so that sending happens without the lock; a later serve() does not alter
    // an answer under way.
    std::scoped_lock lock(mu_);
    requested_.push_back(path);
    if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
  }
  std::string header = fmt::format("HTTP/1.1 {} {}\r\n", route.status, reason(route.status));
  if (route.sized) header += fmt::format("Content-Length: {}\r\n", route.body.size());
  if (!route.location.empty()) header += fmt::format("Location: {}\r\n", route.location);
  header += "Connection: close\r\nContent-Type: application/octet-stream\r\n\r\n";
  write_all(client, header);
  if (route.pause.count() > 0) {
    pollfd wake{wake_read_.get(), POLLIN, 0};
    // The poll serves as a sleep that shutdown can cut short: 0 means the pause ran out, and
    // anything else drops the body.
    if (::poll(&wake, 1, static_cast<int>(route.pause.count())) != 0) return;
  }
  if (route.spread.count() > 0) {
    write_spread(client, route.body, route.spread);
    return;
  }
  write_all(client, route.body);
}

void TestHttpServer::write_spread(int client, std::string_view body,
                                  std::chrono::milliseconds over) {
  constexpr std::size_t kPiece = 64 * 1024;
  const auto started = std::chrono::steady_clock::now();
  for (std::size_t sent = 0; sent < body.size(); sent += kPiece) {
    // Due times are reckoned from the start, so delays do not add up. 256 KiB over 400 ms goes out
    // in four pieces at 0, 100, 200 and 300 ms. An empty body never enters the loop, so the
    // division is never by zero.
    const auto due = started + over * static_cast<double>(sent) / static_cast<double>(body.size());
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    pollfd wake{wake_read_.get(), POLLIN, 0};
    // A piece that is already late gives a negative wait, which poll would take as waiting
    // forever; clamped to 0, it just looks at the wake pipe.
    if (::poll(&wake, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0))) != 0) return;
    if (!write_all(client, body.substr(sent, kPiece))) return;
  }
}

}  // namespace korvo::gui::updater
