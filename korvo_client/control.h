// korvo_client/control.h — the daemon's JSON request API: one request line
// {"id":"N","method":M,"params":P} and one reply line per connection, over the session's API
// socket, a TCP address, or an ssh child running the daemon's request proxy. Every control method
// is a thin layer over ControlClient::request. Calls block: worker threads only.
//   ControlClient client = ControlClient::connect(discovery::api_socket_path_for("work"));
//   auto pane = client.request("pane.current", Json::object());
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/error.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/reply_budget.h"
#include "korvo_client/ssh_target.h"
#include "korvo_client/transport.h"

namespace korvo_client::control {

// A TCP or SSH reply that has not arrived after this long fails the request.
inline constexpr std::chrono::seconds kReplyWait{12};

// Where the request API is reached. Plain values: a copy is independent.
struct UnixEndpoint {
  std::filesystem::path path;
};
struct TcpEndpoint {
  std::string address;  // "host:port"
};
struct SshEndpoint {
  transport::SshTarget target;
};

class Endpoint {
 public:
  using Kind = std::variant<UnixEndpoint, TcpEndpoint, SshEndpoint>;

  Endpoint(Kind kind) : kind_(std::move(kind)) {}  // NOLINT: implicit from each kind
  const Kind& kind() const { return kind_; }

  // A fresh stream: the Unix socket, the first resolved TCP address that accepts (TCP_NODELAY
  // set), or "<daemon> [--session S] uhp proxy" over ssh.
  std::expected<transport::Stream, Error> open() const;

 private:
  Kind kind_;
};

class ControlClient {
 public:
  // Replies are read within `budget`, which the client's copies share.
  explicit ControlClient(Endpoint endpoint, reply_budget::Budget& budget = reply_budget::shared())
      : endpoint_(std::move(endpoint)), budget_(&budget), last_reply_(budget) {}
  // A client of the Unix socket at `path`; touches nothing until the first request.
  static ControlClient connect(std::filesystem::path path);

  ControlClient(const ControlClient& other)
      : endpoint_(other.endpoint_), budget_(other.budget_), last_reply_(*other.budget_) {}
  ControlClient& operator=(const ControlClient&) = delete;

  // One exchange on a connection of its own: the reply's `result` (null when it has none), or
  // Control "<code>: <message>" for a reply with `error`. TCP and SSH replies are awaited at most
  // kReplyWait ("<method>: timed out"). A reply line longer than kMaxReplyLine, or one that would
  // take the reply budget past its limit as it is read or parsed, fails with Control "<method>:
  // reply too large" and is read no further. Requests of one client are serialised (the id
  // advances by one each); different clients run in parallel.
  //
  // The result stays counted in the budget until the client's next request or its end: callers
  // decode it and let it go before either, so the budget holds it for all of its life.
  std::expected<Json, Error> request(std::string_view method, const Json& params);

  // A request whose result is not read: for the methods that only act.
  std::expected<void, Error> call(std::string_view method, const Json& params);

  const Endpoint& endpoint() const { return endpoint_; }

 private:
  Endpoint endpoint_;
  reply_budget::Budget* budget_;
  std::mutex mu_;  // serialises requests: guards next_id_ and last_reply_
  std::uint64_t next_id_ = 0;
  reply_budget::Hold last_reply_;  // the last result's share of the budget
};

// Replies nest no deeper than this; a deeper one is refused before it is parsed, since every
// reader that copies or prints a value recurses once per level (korvo_client/json.h).
inline constexpr std::size_t kReplyDepthLimit = 128;

// What one reply line says: its `result` (null when it has none, or when the line is JSON but
// not an object), Control "<code>: <message>" for a reply with `error` ("error" and "" stand in
// for a code or message that is not text), Control "bad control response: <parser's text>" for
// a line that is not JSON, "bad control response: nested more than 128 levels deep" past
// kReplyDepthLimit, and Control "reply too large" when the value would hold more than
// kValuePerTextByte times the line or more than `hold` may take. `hold` covers the line on entry
// and the result on return; the line is let go of as soon as it is parsed. ControlClient::request
// reads every reply through it.
std::expected<Json, Error> read_reply(std::string line, reply_budget::Hold& hold);
// The same within a hold of the shared budget, given up on return.
std::expected<Json, Error> read_reply(std::string_view line);

// The request line, without its line feed: {"id":"<id>","method":...,"params":...}.
std::string request_line(std::uint64_t id, std::string_view method, const Json& params);

// A reply line may be at most this long, from any endpoint: a daemon, local or remote, must not
// make the client hold a line without bound. A whole file's diff fits.
inline constexpr std::size_t kMaxReplyLine = 64 * 1024 * 1024;

// While a reply is parsed, its value and the parser's buffers may hold at most this many times
// the reply's text, or kSmallValue for a short reply; a reply past it is refused as too large.
// The largest valid replies hold about four times their text; the densest shapes JSON allows
// (arrays of empty arrays, objects or texts, of small numbers) about 25 to 30 while a list grows.
inline constexpr std::size_t kValuePerTextByte = 32;
inline constexpr std::size_t kSmallValue = 1024 * 1024;

// Reads one reply line from `stream` (without its line feed; up to the end of the stream when
// none comes), charging it to `hold` as it grows. It reads in blocks, so what follows the line
// feed is read and dropped: a stream carries one reply. Control "control response was not UTF-8:
// ..." for invalid bytes; Control "reply too large" past `limit` bytes or past what the hold may
// take, logged once, and nothing more is read from the stream.
std::expected<std::string, Error> read_reply_line(const transport::Stream& stream,
                                                  std::size_t limit, reply_budget::Hold& hold);

// The outcome of a read that ran on its own thread: the value, or the error's text; "the read
// panicked" when the thread ended abnormally and left no outcome (nullopt).
template <class T>
std::expected<T, std::string> join_read(std::optional<std::expected<T, Error>> outcome) {
  if (!outcome) return std::unexpected(std::string("the read panicked"));
  if (!*outcome) return std::unexpected(outcome->error().message());
  return std::move(**outcome);
}

}  // namespace korvo_client::control

namespace korvo_client {
using control::ControlClient;
}  // namespace korvo_client
