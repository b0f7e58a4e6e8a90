/*
 * Accepts loopback connections on one thread and hands each to a worker thread that parses a
 * single request, records it and replies with the next queued status. Statuses, recorded requests
 * and the worker list are shared under one mutex, and recording a request wakes tests blocked in
 * wait_requests(). Accepting, reading and silent holding all wait through readable(), which also
 * watches a wake pipe. The destructor writes one byte there that nobody reads, so the pipe stays
 * readable and ends every such wait.
 */
#include "testing/capture_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace korvo_testing {
namespace {

// Waits until `fd` is readable or the server is ending; false for the latter.
bool readable(int fd, int wake) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    // The wake pipe wins when both are ready. A hang-up or error on `fd` also counts as readable,
    // leaving the following accept or recv to report it.
    return n > 0 && (fds[1].revents & POLLIN) == 0;
  }
}

std::string lower(std::string text) {
  // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
  // which a plain char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return std::string(text);
}

// The request's head and its body (Content-Length bytes); nothing when the client closed first.
std::optional<CaptureHttpServer::Request> read_request(int fd, int wake) {
  std::string data;
  std::size_t head_end = std::string::npos;
  CaptureHttpServer::Request request;
  std::size_t length = 0;
  char buffer[4096];
  for (;;) {
    if (head_end == std::string::npos) {
      // Searches all the data again after each recv, so a blank line split between two reads is
      // still found.
      head_end = data.find("\r\n\r\n");
      if (head_end != std::string::npos) {
        const std::string_view head(data.data(), head_end);
        std::size_t line_end = head.find("\r\n");
        const std::string_view first = head.substr(0, line_end);
        const std::size_t space = first.find(' ');
        request.method = std::string(first.substr(0, space));
        const std::string_view rest = first.substr(space + 1);
        request.target = std::string(rest.substr(0, rest.find(' ')));
        // Each pass starts two bytes past the previous CRLF: with "GET /a HTTP/1.1" line_end is 15
        // and the first header starts at 17. The last header has no CRLF within `head`, so
        // line_end becomes npos and ends the loop.
        while (line_end != std::string_view::npos) {
          const std::size_t start = line_end + 2;
          line_end = head.find("\r\n", start);
          const std::string_view line = head.substr(start, line_end - start);
          const std::size_t colon = line.find(':');
          if (colon == std::string_view::npos) continue;
          request.headers[lower(std::string(line.substr(0, colon)))] =
              trimmed(line.substr(colon + 1));
        }
        if (const auto it = request.headers.find("content-length"); it != request.headers.end())
          length = std::strtoull(it->second.c_str(), nullptr, 10);
      }
    }
    // The 4 is the blank line's CRLFCRLF: with head_end 40 and length 5, 49 bytes must have
    // arrived. Without a Content-Length, length stays 0 and the body is empty.
    if (head_end != std::string::npos && data.size() >= head_end + 4 + length) {
      request.body = data.substr(head_end + 4, length);
      return request;
    }
    if (!readable(fd, wake)) return std::nullopt;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

CaptureHttpServer::CaptureHttpServer() {
  listener_ = korvo_client::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_.get(), 16);
  // The port was left 0 for the bind, so the number the system chose has to be read back for
  // url().
  socklen_t size = sizeof address;
  ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) == 0) {
    wake_read_ = korvo_client::UniqueFd(pipe_fds[0]);
    wake_write_ = korvo_client::UniqueFd(pipe_fds[1]);
  }
  acceptor_ = std::thread([this] { run(); });
}

CaptureHttpServer::~CaptureHttpServer() {
  (void)!::write(wake_write_.get(), "x", 1);
  // The acceptor goes first, so no worker can be added after the swap. Workers are joined without
  // the lock because serve() may still need it to finish.
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::scoped_lock lock(mu_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

std::string CaptureHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void CaptureHttpServer::answer(std::vector<int> statuses) {
  std::scoped_lock lock(mu_);
  // Replaces any statuses not yet used.
  statuses_.assign(statuses.begin(), statuses.end());
}

std::vector<CaptureHttpServer::Request> CaptureHttpServer::requests() const {
  std::scoped_lock lock(mu_);
  return requests_;
}

bool CaptureHttpServer::wait_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void CaptureHttpServer::run() {
  while (readable(listener_.get(), wake_read_.get())) {
    const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::scoped_lock lock(mu_);
    // The worker owns `fd` and closes it however serve() returns.
    workers_.emplace_back([this, fd] {
      serve(fd);
      ::close(fd);
    });
  }
}

void CaptureHttpServer::serve(int fd) {
  auto request = read_request(fd, wake_read_.get());
  if (!request) return;
  int status = 200;
  {
    // Taking the status and recording the request under one lock keeps both in the same order:
    // after answer({410, kSilent}), requests()[0] got 410, [1] silence and [2] 200.
    std::scoped_lock lock(mu_);
    if (!statuses_.empty()) {
      status = statuses_.front();
      statuses_.pop_front();
    }
    requests_.push_back(std::move(*request));
  }
  cv_.notify_all();
  if (status == kSilent) {
    // Held until the client gives up or the server ends.
    char byte;
    while (readable(fd, wake_read_.get()) && ::recv(fd, &byte, 1, 0) > 0) {
    }
    return;
  }
  const std::string reply = "HTTP/1.1 " + std::to_string(status) +
                            " Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace korvo_testing
