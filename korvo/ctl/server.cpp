// korvo/ctl/server.cpp — binding the control socket and starting its accept loop
// (internal/accept_loop.cpp).
#include "korvo/ctl/server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo/ctl/internal/accept_loop.h"
#include "korvo/ctl/internal/line_socket.h"
#include "korvo_client/private_files.h"

namespace korvo::ctl {
namespace {

namespace channel = korvo_client::channel;
using korvo_client::IoError;
using korvo_client::UniqueFd;

using internal::failure;

// Binds `fd` to a socket file at `path`. The address starts zeroed, so the copied path is followed
// by a zero byte; that byte needs room too, which is why a path that exactly fills `sun_path` is
// refused.
std::expected<void, IoError> bind_at(int fd, const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.empty() || text.size() >= sizeof addr.sun_path) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "path must be shorter than SUN_LEN"));
  }
  std::memcpy(addr.sun_path, text.data(), text.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return std::unexpected(IoError::last_os_error());
  }
  return {};
}

// A fresh listening socket bound at `path`.
std::expected<UniqueFd, IoError> bind_listener(const std::filesystem::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  // On each early return `fd` goes out of scope and closes the socket, so a failed attempt leaves
  // no descriptor behind.
  if (auto bound = bind_at(fd.get(), path); !bound) return std::unexpected(bound.error());
  if (::listen(fd.get(), 128) != 0) return std::unexpected(IoError::last_os_error());
  return fd;
}

}  // namespace

std::expected<Requests, cli::Failure> listen(const std::filesystem::path& path, ServerTimes times,
                                             RequestWake on_request) {
  std::filesystem::path parent = path.parent_path();
  // A bare file name has an empty parent, which `stat` cannot look up; "." names the same folder.
  if (parent.empty()) parent = ".";
  if (auto made = korvo_client::private_files::private_dir(parent); !made) {
    return std::unexpected(failure(fmt::format("create {}", parent.string()), made.error()));
  }
  // The socket file gets its 0600 only after bind; until then the folder keeps others out.
  struct stat st {};
  if (::stat(parent.c_str(), &st) != 0) {
    return std::unexpected(
        failure(fmt::format("create {}", parent.string()), IoError::last_os_error()));
  }
  // Checks what is really on disk, since the folder may have existed before. Any permission bit
  // for group or others refuses it: 0755 & 077 leaves 055, while 0700 leaves 0.
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    return std::unexpected(cli::Failure{{fmt::format(
        "{} is open to other users; the control socket needs a folder only you can enter",
        parent.string())}});
  }

  const std::string shown = path.string();
  auto listener = bind_listener(path);
  if (!listener) {
    // Bind reports this error whenever a file is already at the path, whether or not a server is
    // behind it, so the connection attempt below has to tell the two apart.
    if (listener.error().os_error() != EADDRINUSE) {
      return std::unexpected(failure(fmt::format("bind {}", shown), listener.error()));
    }
    if (internal::connect_unix(path)) {
      return std::unexpected(
          cli::Failure{{fmt::format("another korvo already listens on {}", shown)}});
    }
    // A file that has vanished in the meantime is as good as removed, hence the exception for
    // ENOENT.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return std::unexpected(
          failure(fmt::format("remove the stale {}", shown), IoError::last_os_error()));
    }
    listener = bind_listener(path);
    if (!listener) return std::unexpected(failure(fmt::format("bind {}", shown), listener.error()));
  }
  while (::chmod(path.c_str(), 0600) != 0) {
    if (errno != EINTR) {
      return std::unexpected(failure(fmt::format("restrict {}", shown), IoError::last_os_error()));
    }
  }

  // The two channels run in opposite directions: requests flow from the thread to the window,
  // while the thread holds the receiving end of `alive` to notice when the window side is dropped.
  auto [handoff_tx, handoff_rx] = channel::unbounded<Pending>();
  auto [alive_tx, alive_rx] = channel::unbounded<std::monostate>();
  // Starting a thread throws when the system has none to give; that becomes an ordinary failure
  // here. Nobody joins the detached thread, so it takes its arguments by move or copy, and
  // whatever `on_request` refers to must outlive it and its client threads.
  try {
    std::thread(internal::accept_loop, std::move(*listener), std::move(handoff_tx),
                std::move(alive_rx), times, std::move(on_request))
        .detach();
  } catch (const std::system_error& e) {
    return std::unexpected(
        failure("start the ctl listener", IoError::from_errno(e.code().value())));
  }
  return Requests(std::move(handoff_rx), std::move(alive_tx));
}

}  // namespace korvo::ctl
