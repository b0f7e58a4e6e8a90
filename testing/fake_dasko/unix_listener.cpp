// testing/fake_dasko/unix_listener.cpp — binding the daemon's sockets.
#include "testing/fake_dasko/unix_listener.h"

#include <poll.h>

#include <fmt/format.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "korvo_client/discovery.h"

namespace korvo_testing::fake_dasko {
namespace {

using korvo_client::UniqueFd;
namespace fs = std::filesystem;

// Enough for a test daemon: clients connect one at a time, tests a handful at once.
constexpr int kBacklog = 64;

std::unexpected<std::string> os_failure(std::string_view what, const fs::path& path) {
  return std::unexpected(fmt::format("{} {}: {}", what, path.string(), std::strerror(errno)));
}

std::expected<sockaddr_un, std::string> address(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& bytes = path.native();
  if (bytes.size() >= sizeof addr.sun_path) {
    return std::unexpected(fmt::format("socket path too long: {}", path.string()));
  }
  std::memcpy(addr.sun_path, bytes.data(), bytes.size());
  return addr;
}

std::expected<void, std::string> ensure_private_dir(const fs::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return os_failure("cannot create", dir);
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return os_failure("cannot read", dir);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    return std::unexpected(fmt::format("{} is not a private directory of this user", dir.string()));
  }
  return {};
}

// A socket file left by a server that died: nobody answers a connect on it.
bool someone_listens(const sockaddr_un& addr) {
  UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (probe.get() < 0) return false;
  return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

}  // namespace

std::expected<UniqueFd, std::string> listen_unix(const fs::path& path) {
  auto addr = address(path);
  if (!addr) return std::unexpected(addr.error());
  if (path.parent_path() == korvo_client::discovery::short_socket_dir()) {
    if (auto ok = ensure_private_dir(path.parent_path()); !ok) return std::unexpected(ok.error());
  }

  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      return std::unexpected(fmt::format("{} exists and is not a socket", path.string()));
    }
    if (someone_listens(*addr)) {
      return std::unexpected(fmt::format("a server already listens on {}", path.string()));
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return os_failure("cannot remove the stale socket", path);
    }
  }

  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return os_failure("cannot make a socket for", path);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    return os_failure("cannot bind", path);
  }
  if (::listen(fd.get(), kBacklog) != 0) return os_failure("cannot listen on", path);
  return fd;
}

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StopSignal::trigger() const {
  const std::uint64_t one = 1;
  // Only fails when the counter would overflow, and then it is readable already.
  [[maybe_unused]] const ssize_t n = ::write(fd_.get(), &one, sizeof one);
}

void accept_until_woken(int listener, int wake,
                        const std::function<void(korvo_client::UniqueFd)>& on_accept) {
  constexpr int kBusyRetryMs = 100;
  int timeout_ms = -1;
  for (;;) {
    pollfd fds[2] = {{listener, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
    timeout_ms = -1;
    if (ready <= 0 || (fds[0].revents & POLLIN) == 0) continue;
    korvo_client::UniqueFd fd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (fd.get() < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        timeout_ms = kBusyRetryMs;
      }
      continue;
    }
    on_accept(std::move(fd));
  }
}

}  // namespace korvo_testing::fake_dasko
