#include "testing/json_line_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace korvo_testing {

using korvo_client::Json;

Reply Reply::result(const Json& result) {
  return line(Json{{"id", "1"}, {"result", result}}.dump());
}

Reply Reply::error(std::string_view code, std::string_view message) {
  return line(Json{{"id", "1"}, {"error", {{"code", code}, {"message", message}}}}.dump());
}

bool LiveReply::push(std::string_view text, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  if (!cv_.wait_for(lock, timeout, [&] { return fd_ >= 0 || closed_; }) || closed_) return false;
  std::string out(text);
  out.push_back('\n');
  for (std::size_t at = 0; at < out.size();) {
    const ssize_t n = ::send(fd_, out.data() + at, out.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

bool LiveReply::wait_open(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return fd_ >= 0 || closed_; }) && !closed_;
}

bool LiveReply::wait_closed(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return closed_; });
}

bool LiveReply::closed() const {
  std::scoped_lock lock(mu_);
  return closed_;
}

void LiveReply::close() {
  std::scoped_lock lock(mu_);
  // The server's reader then sees the end and lets the connection go. The client may have read
  // the first answer before the server holds the connection: then it is shut when it opens.
  close_requested_ = true;
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void LiveReply::opened(int fd) {
  {
    std::scoped_lock lock(mu_);
    fd_ = fd;
    if (close_requested_) ::shutdown(fd_, SHUT_RDWR);
  }
  cv_.notify_all();
}

void LiveReply::ended() {
  {
    std::scoped_lock lock(mu_);
    fd_ = -1;
    closed_ = true;
  }
  cv_.notify_all();
}

JsonLineServer::JsonLineServer(std::filesystem::path path, Handler handler)
    : handler_(std::move(handler)), path_(std::move(path)) {
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  std::error_code ignored;  // a folder that cannot be made shows as the bind's failure
  std::filesystem::create_directories(path_.parent_path(), ignored);
  std::filesystem::remove(path_);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  acceptor_ = std::thread([this] { serve(); });
}

JsonLineServer::JsonLineServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  ::listen(listener_, 16);
  acceptor_ = std::thread([this] { serve(); });
}

JsonLineServer::~JsonLineServer() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
  {
    std::scoped_lock lock(mu_);
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  if (!path_.empty()) std::filesystem::remove(path_);
  // workers_ waits for the connections still being answered as it goes, before the members
  // they use.
}

std::vector<std::string> JsonLineServer::lines() const {
  std::scoped_lock lock(mu_);
  return lines_;
}

void JsonLineServer::serve() {
  while (!stopping_) {
    pollfd entry{.fd = listener_, .events = POLLIN, .revents = 0};
    if (::poll(&entry, 1, 50) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Kept from the accept on, so that closing the server ends a connection whose request has
    // not come yet: its worker waits for that request first.
    {
      std::scoped_lock lock(mu_);
      open_fds_.push_back(fd);
    }
    if (!workers_.start([this, fd] { answer(fd); })) {
      std::scoped_lock lock(mu_);
      std::erase(open_fds_, fd);
      ::close(fd);
    }
  }
}

void JsonLineServer::answer(int fd) {
  Request request;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') request.line.push_back(c);
  const Json parsed = korvo_client::parse_json_or_discarded(request.line);
  if (parsed.is_object() && parsed.contains("method") && parsed["method"].is_string()) {
    request.method = parsed["method"];
    request.params = parsed.value("params", Json());
  }
  {
    std::scoped_lock lock(mu_);
    lines_.push_back(request.line);
  }
  const Reply reply = handler_(request);
  if (reply.bytes) {
    const std::string& out = *reply.bytes;
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t n = ::send(fd, out.data() + at, out.size() - at, MSG_NOSIGNAL);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
  }
  if (reply.close_after) {
    std::scoped_lock lock(mu_);
    std::erase(open_fds_, fd);
    ::close(fd);
    return;
  }
  if (reply.live) reply.live->opened(fd);
  // Held open until the server goes: wait for the peer to close or the shutdown.
  while (::read(fd, &c, 1) > 0) {
  }
  // No more pushes from here on, so the descriptor is not reused under a test's write.
  if (reply.live) reply.live->ended();
  std::scoped_lock lock(mu_);
  std::erase(open_fds_, fd);
  ::close(fd);
}

}  // namespace korvo_testing
