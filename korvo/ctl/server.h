// korvo/ctl/server.h — the window's control socket: binds "korvo.sock", accepts `korvo ctl`
// clients of this user on the thread "korvo-ctl", reads one request line per client on a thread
// "korvo-ctl-client" and hands it to the window as a `Pending`, whose slot the window answers
// exactly once, now or later and from any thread.
//   auto requests = korvo::ctl::listen(config_dir / "korvo.sock");
//   while (auto pending = requests->recv()) pending->answer({.ok = true});
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo/cli.h"
#include "korvo/ctl/request.h"
#include "korvo/ctl/socket_file.h"
#include "korvo_client/channel.h"
#include "korvo_client/unique_fd.h"

namespace korvo::ctl {

// The reply line (korvo/ctl/reply.h). Only named here, so that the window files that pass
// requests and slots around do not compile the JSON value; whoever builds or reads a reply
// includes reply.h.
struct Reply;

// More would only let a runaway script pile up threads in the window.
inline constexpr std::size_t kMaxClients = 16;
// A request is one short command; a longer line is cut here and fails to parse.
inline constexpr std::size_t kRequestLimit = 16384;
inline constexpr std::size_t kReadBuffer = 8192;
// The client's own limit: an answer this long or longer is replaced by a refusal.
inline constexpr std::size_t kAnswerLimit = 2097152;

// The waits of a client thread. Tests shorten them; the window uses the defaults.
// Called on a client thread after a request has been handed to the window side.
using RequestWake = std::function<void()>;

struct ServerTimes {
  // Receive and send time-out of a fresh connection; send time-out of a refusal.
  std::chrono::milliseconds first = std::chrono::seconds(2);
  // How long a client thread waits for the window's answer.
  std::chrono::milliseconds answer_wait = std::chrono::seconds(30);
  // Send time-out while writing the answer.
  std::chrono::milliseconds answer_send = std::chrono::seconds(10);
};

// Where the one answer of a request goes. Shared by the `Pending` and every handler that keeps
// the request to answer later; the client thread holds only the receiving end.
class ReplySlot {
 public:
  explicit ReplySlot(korvo_client::channel::Sender<Reply> sender) : sender_(std::move(sender)) {}

  // Delivers `reply` if this slot has not been answered yet; later calls do nothing. The reply
  // is sent after the lock is released. Any thread.
  void answer(Reply reply);

 private:
  std::mutex mu_;
  std::optional<korvo_client::channel::Sender<Reply>> sender_;  // guarded by mu_
};

// Answers the request of `slot`: the first answer reaches the client, later ones are dropped.
void answer(const std::shared_ptr<ReplySlot>& slot, Reply reply);

// One request in flight, handed to the window. Dropping it (and every clone of its slot)
// unanswered makes its client hear "the window dropped the request".
struct Pending {
  Request request;
  std::shared_ptr<ReplySlot> slot;

  // Answers through the own slot, then lets go of it.
  void answer(Reply reply);
};

// The window's end of the hand-off channel: every request in arrival order. Dropping it closes
// the channel; the listener notices at its next accepted connection and ends.
class Requests {
 public:
  using ChannelError = korvo_client::channel::ChannelError;

  std::expected<Pending, ChannelError> recv() const;
  std::expected<Pending, ChannelError> try_recv() const;
  std::expected<Pending, ChannelError> recv_timeout(std::chrono::milliseconds timeout) const;

 private:
  friend std::expected<Requests, cli::Failure> listen(const std::filesystem::path&, ServerTimes,
                                                      RequestWake);
  Requests(korvo_client::channel::Receiver<Pending> pending,
           korvo_client::channel::Sender<std::monostate> alive)
      : pending_(std::move(pending)), alive_(std::move(alive)) {}

  korvo_client::channel::Receiver<Pending> pending_;
  // Never sent on: the listener sees the window side gone when this sender has been dropped.
  korvo_client::channel::Sender<std::monostate> alive_;
};

// Binds the listener at `path` (a stale socket file is replaced; a live one is left alone),
// restricts it to 0600, and starts the thread "korvo-ctl". Only connections from this user are
// served; the socket is bound only inside a folder that no other user may enter, so that it is
// never connectable by them, not even before its mode is set. Failures:
// "create {parent}", "{parent} is open to other users", "another korvo already listens on
// {path}", "remove the stale {path}", "bind {path}", "restrict {path}", "start the ctl listener",
// each with the system error as its cause. `on_request` runs on a client thread each time a
// request has been handed over, so that the window side can wake up for it instead of polling.
std::expected<Requests, cli::Failure> listen(const std::filesystem::path& path,
                                             ServerTimes times = {}, RequestWake on_request = {});

// Writes the refusal {ok false, error = message} as one line (waiting at most `send_timeout`
// to send it, any write error ends it silently) and closes the connection.
void refuse_client(korvo_client::UniqueFd connection, std::string_view message,
                   std::chrono::milliseconds send_timeout = std::chrono::seconds(2));

// The line written back for `reply`, line feed included: the too-large refusal instead when the
// reply's JSON is kAnswerLimit bytes or longer.
std::string answer_line(const Reply& reply);

}  // namespace korvo::ctl
