// korvo/ctl/internal/line_socket.cpp — connect, time-outs and one-line reads and writes on the
// control socket.
#include "korvo/ctl/internal/line_socket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "korvo_protocol/utf8.h"

namespace korvo::ctl::internal {
namespace {

// Both socket options take a timeval, so the milliseconds are split: 1500 ms gives tv_sec 1 and
// tv_usec 500000. A negative duration is raised to 1 ms just as zero is.
std::expected<void, IoError> set_timeout(int fd, int option, std::chrono::milliseconds timeout) {
  const auto ms = std::max<std::chrono::milliseconds::rep>(timeout.count(), 1);
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) {
    return std::unexpected(IoError::last_os_error());
  }
  return {};
}

}  // namespace

std::expected<UniqueFd, IoError> connect_unix(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The path must leave room for a terminating NUL, which the zeroed `addr` supplies after the
  // copy below. An empty path is refused with the same error text.
  if (text.empty() || text.size() >= sizeof addr.sun_path) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "path must be shorter than SUN_LEN"));
  }
  std::memcpy(addr.sun_path, text.data(), text.size());
  // Close-on-exec keeps the descriptor out of programs the process starts. From here `fd` owns the
  // socket, so the error returns below need no close.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINTR) return std::unexpected(IoError::last_os_error());
  }
  return fd;
}

std::expected<void, IoError> set_receive_timeout(int fd, std::chrono::milliseconds timeout) {
  return set_timeout(fd, SO_RCVTIMEO, timeout);
}

std::expected<void, IoError> set_send_timeout(int fd, std::chrono::milliseconds timeout) {
  return set_timeout(fd, SO_SNDTIMEO, timeout);
}

std::expected<void, IoError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A send may take only part of the bytes: if 4 of 10 go out, the view shrinks to the other 6
    // and the loop runs again. The send time-out covers each call, not the whole write.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) {
        return std::unexpected(IoError::custom(IoError::Kind::BrokenPipe, "Broken pipe"));
      }
      return std::unexpected(IoError::last_os_error());
    }
    if (n == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<std::string, IoError> read_line(int fd, std::size_t limit, std::size_t buffer) {
  std::string line;
  std::vector<char> chunk(buffer);
  while (line.size() < limit) {
    // The request never exceeds what is left of `limit`: with a limit of 10 and 8 bytes read, it
    // asks for 2 even if the buffer is larger.
    const std::size_t want = std::min(buffer, limit - line.size());
    const ssize_t n = ::recv(fd, chunk.data(), want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::last_os_error());
    }
    // End of stream is not an error. The caller gets what arrived without a line feed, which is an
    // empty string if the peer sent nothing; a line cut off at `limit` also comes back without
    // one.
    if (n == 0) break;
    const std::string_view got(chunk.data(), static_cast<std::size_t>(n));
    const auto feed = got.find('\n');
    if (feed != std::string_view::npos) {
      line.append(got.substr(0, feed + 1));
      break;
    }
    line.append(got);
  }
  // Checked on the joined text, because one character may be split between two chunks. A limit
  // that falls inside a character therefore ends in this error.
  if (!korvo_protocol::is_valid_utf8(line)) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "stream did not contain valid UTF-8"));
  }
  return line;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  // Text of white space alone has no first character to keep, and substr would throw on npos. The
  // result is a view into `text` and is valid only as long as that storage.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

cli::Failure failure(std::string message, const IoError& cause) {
  return cli::Failure{{std::move(message), cause.message()}};
}

}  // namespace korvo::ctl::internal
