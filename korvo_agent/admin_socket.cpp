// korvo_agent/admin_socket.cpp — binding agent.sock, and reading one request per connection on a
// thread of its own.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "korvo_agent/admin.h"
#include "korvo_agent/internal/net.h"

namespace korvo_agent::admin {
namespace {

namespace fs = std::filesystem;
using korvo_client::IoError;
using korvo_client::UniqueFd;

// Reads the request: bytes up to the first line feed, at most kMaxRequest, within the wait.
// Nothing when the wait passed, reading failed, or the connection ended before any byte.
std::optional<std::string> read_request(int fd) {
  // One deadline covers the whole request: each pass polls only for what is left of it, so a
  // client that sends a byte now and then cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + kRequestWait;
  std::string line;
  char buffer[8192];
  while (line.size() < kMaxRequest) {
    // Rounded up, because 0.4 ms cut down to 0 would end the wait before the deadline; as 1 ms it
    // still gets a poll.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    // Capping each read by the room left keeps the line from passing kMaxRequest: with 100 bytes
    // of room, at most 100 are taken although the buffer holds 8192.
    const std::size_t want = std::min(sizeof buffer, kMaxRequest - line.size());
    const ssize_t n = ::recv(fd, buffer, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const std::string_view got(buffer, static_cast<std::size_t>(n));
    const std::size_t feed = got.find('\n');
    // Bytes after the feed are dropped. A feed as the very first byte gives an empty string, not
    // nothing, so answer() still sees a request.
    if (feed != std::string_view::npos) {
      line.append(got.substr(0, feed));
      return line;
    }
    line.append(got);
  }
  if (line.empty()) return std::nullopt;
  return line;
}

std::expected<sockaddr_un, IoError> socket_address(const fs::path& path) {
  const std::string& text = path.native();
  if (text.find('\0') != std::string::npos) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "paths must not contain interior null bytes"));
  }
  if (text.size() > kMaxSocketPath) {
    return std::unexpected(IoError::custom(
        IoError::Kind::InvalidData,
        fmt::format("the socket path is longer than {} bytes: {}", kMaxSocketPath, text)));
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.data(), text.size());
  return address;
}

// Runs on the Listener's thread and owns both descriptors, so they are closed whichever way it
// returns. The socket's file stays on disk.
void accept_loop(UniqueFd listener, UniqueFd stop, Admin admin) {
  for (;;) {
    pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      fmt::print(stderr, "korvo-agent: admin socket stopped: {}\n",
                 IoError::last_os_error().message());
      return;
    }
    // Tested before accepting, so a stop wins over waiting clients. Any event counts, not just
    // POLLIN: a hang-up from a closed write end stops the loop too.
    if (fds[1].revents != 0) return;
    UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() < 0) {
      // These concern one attempt or one client, so the loop goes on; any other errno ends it for
      // good.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) {
        continue;
      }
      fmt::print(stderr, "korvo-agent: admin socket stopped: {}\n",
                 IoError::last_os_error().message());
      return;
    }
    try {
      // The detached thread holds its own copy of admin and owns the connection, so a slow client
      // does not hold up the accepting and may still be served after the Listener is gone.
      std::thread([connection = std::move(connection), admin]() mutable {
        serve_connection(std::move(connection), admin);
      }).detach();
    } catch (const std::system_error&) {
      // The system refused a thread: this one connection is closed unanswered.
    }
  }
}

}  // namespace

void serve_connection(UniqueFd connection, const Admin& admin) {
  const auto request = read_request(connection.get());
  std::string reply =
      answer(admin, request ? std::optional<std::string_view>(*request) : std::nullopt);
  reply += '\n';
  (void)internal::set_timeouts(connection.get(), kRequestWait);
  (void)internal::write_all(connection.get(), reply);
  ::shutdown(connection.get(), SHUT_WR);
}

std::expected<Listener, IoError> Listener::start(const fs::path& path, Admin admin) {
  (void)started();
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(IoError::from_errno(ec.value()));
    // Applied to a folder that was already there as well, since create_directories leaves an
    // existing one's mode alone.
    if (::chmod(path.parent_path().c_str(), 0700) != 0) {
      return std::unexpected(IoError::last_os_error());
    }
  }
  auto address = socket_address(path);
  if (!address) return std::unexpected(address.error());

  // Replacing the file of a live agent would leave it serving nobody while this one takes its
  // clients, so a socket that still answers is left alone.
  {
    // A leftover socket that nobody listens on, or a plain file, refuses the connect and is then
    // removed by the unlink, without which bind would fail with EADDRINUSE.
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe.get() >= 0 && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&*address),
                                      sizeof *address) == 0) {
      return std::unexpected(IoError::custom(
          IoError::Kind::Other, fmt::format("another korvo-agent is serving {}", path.string())));
    }
  }
  ::unlink(path.c_str());

  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return std::unexpected(IoError::last_os_error());
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listener.get(), 128) != 0) {
    return std::unexpected(IoError::last_os_error());
  }
  while (::chmod(path.c_str(), 0600) != 0) {
    if (errno != EINTR) return std::unexpected(IoError::last_os_error());
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
  UniqueFd stop_read(ends[0]);
  // Should the thread fail to start, out is destroyed with nothing to join, and its destructor
  // returns at once.
  Listener out;
  out.wake_ = UniqueFd(ends[1]);
  try {
    out.thread_ =
        std::thread(accept_loop, std::move(listener), std::move(stop_read), std::move(admin));
  } catch (const std::system_error& e) {
    return std::unexpected(IoError::from_errno(e.code().value()));
  }
  return out;
}

// The byte makes the pipe's read end readable, which wakes accept_loop from a poll that has no
// timeout, so the join can finish. Connection threads are detached and not waited for.
Listener::~Listener() {
  if (!thread_.joinable()) return;
  const char byte = 0;
  (void)!::write(wake_.get(), &byte, 1);
  thread_.join();
}

}  // namespace korvo_agent::admin
