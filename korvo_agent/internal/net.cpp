// korvo_agent/internal/net.cpp — resolving, connecting, whole writes and bounded line reads.
#include "korvo_agent/internal/net.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace korvo_agent::internal {

using korvo_client::IoError;
using korvo_client::UniqueFd;

std::optional<std::pair<std::string, std::uint16_t>> split_host_port(std::string_view address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = address.substr(0, colon);
  const std::string_view port_text = address.substr(colon + 1);
  if (port_text.empty()) return std::nullopt;
  unsigned port = 0;
  const auto [end, ec] =
      std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc() || end != port_text.data() + port_text.size() || port > 65535) {
    return std::nullopt;
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return std::pair{std::string(host), static_cast<std::uint16_t>(port)};
}

std::expected<std::vector<SocketAddress>, IoError> resolve(std::string_view address) {
  const auto parts = split_host_port(address);
  if (!parts)
    return std::unexpected(IoError::custom(IoError::Kind::InvalidData, "invalid socket address"));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(parts->second);
  const int rc = ::getaddrinfo(parts->first.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) {
    if (rc == EAI_SYSTEM) return std::unexpected(IoError::last_os_error());
    if (rc == EAI_NONAME || rc == EAI_NODATA) return std::vector<SocketAddress>{};
    return std::unexpected(IoError::custom(IoError::Kind::Other, ::gai_strerror(rc)));
  }
  std::vector<SocketAddress> out;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress s;
    std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
    s.length = a->ai_addrlen;
    out.push_back(s);
  }
  ::freeaddrinfo(found);
  return out;
}

std::expected<UniqueFd, IoError> connect_to(const SocketAddress& address,
                                            std::optional<std::chrono::milliseconds> timeout) {
  UniqueFd fd(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  if (!timeout) {
    for (;;) {
      if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.storage),
                    address.length) == 0) {
        return fd;
      }
      if (errno == EINTR) continue;
      return std::unexpected(IoError::last_os_error());
    }
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) !=
      0) {
    if (errno != EINPROGRESS && errno != EINTR) return std::unexpected(IoError::last_os_error());
    const auto deadline = std::chrono::steady_clock::now() + *timeout;
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::unexpected(IoError::from_errno(ETIMEDOUT));
      pollfd p{fd.get(), POLLOUT, 0};
      const int n = ::poll(&p, 1, static_cast<int>(left.count()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::unexpected(IoError::last_os_error());
      if (n == 0) continue;
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return std::unexpected(IoError::last_os_error());
      }
      if (error != 0) return std::unexpected(IoError::from_errno(error));
      break;
    }
  }
  ::fcntl(fd.get(), F_SETFL, flags);
  return fd;
}

std::expected<void, IoError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) {
      const ssize_t w = ::write(fd, bytes.data(), bytes.size());
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return std::unexpected(IoError::last_os_error());
      if (w == 0) {
        return std::unexpected(
            IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
      }
      bytes.remove_prefix(static_cast<std::size_t>(w));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    if (n == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<std::string, IoError> read_line(int fd, std::size_t limit) {
  std::string line;
  char buffer[8192];
  while (line.size() < limit) {
    // Byte by byte would be slow; instead peek, then take only up to the line feed, so nothing
    // after the line is consumed from a socket. Non-sockets are read a byte at a time.
    const std::size_t want = std::min(sizeof buffer, limit - line.size());
    ssize_t n = ::recv(fd, buffer, want, MSG_PEEK);
    bool socket = true;
    if (n < 0 && errno == ENOTSOCK) {
      socket = false;
      n = ::read(fd, buffer, 1);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    if (n == 0) return line;
    std::size_t take = static_cast<std::size_t>(n);
    const void* feed = std::memchr(buffer, '\n', take);
    if (feed != nullptr)
      take = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer) + 1;
    if (socket) {
      const ssize_t got = ::recv(fd, buffer, take, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::unexpected(IoError::last_os_error());
      take = static_cast<std::size_t>(got);
    }
    line.append(buffer, take);
    if (!line.empty() && line.back() == '\n') return line;
  }
  return line;
}

std::expected<void, IoError> set_timeouts(int fd, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
    return std::unexpected(IoError::last_os_error());
  }
  return {};
}

}  // namespace korvo_agent::internal
