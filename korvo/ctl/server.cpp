// korvo/ctl/server.cpp — binding the control socket, the accept loop and the client threads.
#include "korvo/ctl/server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/thread_name.h"

namespace korvo::ctl {
namespace {

namespace channel = korvo_client::channel;
using korvo_client::IoError;
using korvo_client::UniqueFd;

constexpr std::string_view kLogTarget = "korvo::ctl";

using internal::failure;

// One running (or starting) client thread's share of the counter, given back when dropped.
class ClientSlot {
 public:
  explicit ClientSlot(std::shared_ptr<std::atomic<std::size_t>> count) : count_(std::move(count)) {}
  ClientSlot(ClientSlot&& o) noexcept = default;
  ClientSlot& operator=(ClientSlot&&) = delete;
  ~ClientSlot() {
    if (count_) count_->fetch_sub(1);
  }

 private:
  std::shared_ptr<std::atomic<std::size_t>> count_;
};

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
  if (auto bound = bind_at(fd.get(), path); !bound) return std::unexpected(bound.error());
  if (::listen(fd.get(), 128) != 0) return std::unexpected(IoError::last_os_error());
  return fd;
}

// Whether the connected peer runs as this process's user. The socket drives the window's
// browser tabs and port forwards, so a peer of anyone else is turned away.
bool same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

// The answer of one connection; an error ends the connection without one.
std::expected<void, cli::Failure> serve_client(int fd, const channel::Sender<Pending>& handoff,
                                               const ServerTimes& times, const RequestWake& wake) {
  if (auto set = internal::set_receive_timeout(fd, times.first); !set) {
    return std::unexpected(failure("set the time-outs", set.error()));
  }
  if (auto set = internal::set_send_timeout(fd, times.first); !set) {
    return std::unexpected(failure("set the time-outs", set.error()));
  }
  auto line = internal::read_line(fd, kRequestLimit, kReadBuffer);
  if (!line) return std::unexpected(failure("read the request", line.error()));

  Reply reply;
  auto request = read_request(internal::trim(*line));
  if (!request) {
    reply = Reply{.ok = false, .error = "bad request: " + request.error()};
  } else {
    auto [reply_tx, reply_rx] = channel::bounded<Reply>(1);
    // The slot travels with the request only: when the window lets go of every clone unanswered,
    // the reply channel disconnects and this thread answers at once.
    auto sent = handoff.send(
        Pending{std::move(*request), std::make_shared<ReplySlot>(std::move(reply_tx))});
    if (!sent) {
      reply = Reply{.ok = false, .error = "the window has closed"};
    } else {
      if (wake) wake();
      auto got = reply_rx.recv_timeout(times.answer_wait);
      if (got) {
        reply = std::move(*got);
      } else if (got.error() == channel::ChannelError::Timeout) {
        reply = Reply{.ok = false, .error = "the window did not answer in time"};
      } else {
        reply = Reply{.ok = false, .error = "the window dropped the request"};
      }
    }
  }

  const std::string out = answer_line(reply);
  if (auto set = internal::set_send_timeout(fd, times.answer_send); !set) {
    return std::unexpected(failure("write the answer", set.error()));
  }
  if (auto written = internal::write_all(fd, out); !written) {
    return std::unexpected(failure("write the answer", written.error()));
  }
  return {};
}

void handle_client(UniqueFd connection, ClientSlot, channel::Sender<Pending> handoff,
                   ServerTimes times, RequestWake wake) {
  korvo_client::thread_name::set_current("korvo-ctl-client");
  if (auto served = serve_client(connection.get(), handoff, times, wake); !served) {
    korvo_client::log::debug(kLogTarget, "ctl: " + served.error().display());
  }
}

// After a failed accept that may fail again at once (no descriptor left, no memory), the loop
// waits this long, twice as long after each further failure up to the cap, instead of spinning.
constexpr std::chrono::milliseconds kAcceptRetryFirst{10};
constexpr std::chrono::milliseconds kAcceptRetryCap{1000};

// Whether a failed accept is worth retrying at once: a signal, or a client that gave up while it
// waited in the backlog.
bool passing_accept_failure(int error) { return error == EINTR || error == ECONNABORTED; }

void accept_loop(UniqueFd listener, channel::Sender<Pending> handoff,
                 channel::Receiver<std::monostate> alive, ServerTimes times, RequestWake wake) {
  korvo_client::thread_name::set_current("korvo-ctl");
  auto clients = std::make_shared<std::atomic<std::size_t>>(0);
  std::chrono::milliseconds retry = kAcceptRetryFirst;
  std::set<int> logged;  // the failures already logged, each once
  while (true) {
    UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() < 0) {
      const int error = errno;
      if (passing_accept_failure(error)) continue;
      if (logged.insert(error).second) {
        korvo_client::log::warn(kLogTarget, "ctl: accept failed; retrying",
                                {{"error", std::string(std::strerror(error))}});
      }
      // The pause ends early, for good, when the window lets go of the server.
      auto probe = alive.recv_timeout(retry);
      if (!probe && probe.error() == channel::ChannelError::Disconnected) return;
      retry = std::min(retry * 2, kAcceptRetryCap);
      continue;
    }
    retry = kAcceptRetryFirst;
    // Nothing is ever sent on `alive`; it disconnects when the window drops its end.
    if (auto probe = alive.try_recv();
        !probe && probe.error() == channel::ChannelError::Disconnected) {
      return;
    }
    if (!same_user(connection.get())) {
      korvo_client::log::debug(kLogTarget, "ctl: turned away a client of another user");
      continue;
    }
    // One atomic add decides, so no more than kMaxClients threads ever run.
    if (clients->fetch_add(1) >= kMaxClients) {
      clients->fetch_sub(1);
      refuse_client(std::move(connection), "too many ctl clients at once", times.first);
      continue;
    }
    try {
      std::thread(handle_client, std::move(connection), ClientSlot(clients), handoff, times, wake)
          .detach();
    } catch (const std::system_error& e) {
      // The thread's copies of the connection and the slot were dropped with it.
      korvo_client::log::debug(kLogTarget,
                               fmt::format("ctl: could not start a client thread: {}", e.what()));
    }
  }
}

}  // namespace

std::expected<Requests, cli::Failure> listen(const std::filesystem::path& path, ServerTimes times,
                                             RequestWake on_request) {
  std::filesystem::path parent = path.parent_path();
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
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    return std::unexpected(cli::Failure{{fmt::format(
        "{} is open to other users; the control socket needs a folder only you can enter",
        parent.string())}});
  }

  const std::string shown = path.string();
  auto listener = bind_listener(path);
  if (!listener) {
    if (listener.error().os_error() != EADDRINUSE) {
      return std::unexpected(failure(fmt::format("bind {}", shown), listener.error()));
    }
    if (internal::connect_unix(path)) {
      return std::unexpected(
          cli::Failure{{fmt::format("another korvo already listens on {}", shown)}});
    }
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

  auto [handoff_tx, handoff_rx] = channel::unbounded<Pending>();
  auto [alive_tx, alive_rx] = channel::unbounded<std::monostate>();
  try {
    std::thread(accept_loop, std::move(*listener), std::move(handoff_tx), std::move(alive_rx),
                times, std::move(on_request))
        .detach();
  } catch (const std::system_error& e) {
    return std::unexpected(
        failure("start the ctl listener", IoError::from_errno(e.code().value())));
  }
  return Requests(std::move(handoff_rx), std::move(alive_tx));
}

}  // namespace korvo::ctl
