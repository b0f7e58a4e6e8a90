// korvo/ctl/internal/accept_loop.cpp — the accept loop and the client threads of the control
// socket.
#include "korvo/ctl/internal/accept_loop.h"

#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo_client/log.h"
#include "korvo_client/thread_name.h"

namespace korvo::ctl::internal {
namespace {

namespace channel = korvo_client::channel;

constexpr std::string_view kLogTarget = "korvo::ctl";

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

}  // namespace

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

}  // namespace korvo::ctl::internal
