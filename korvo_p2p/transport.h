// korvo_p2p/transport.h — the stream-transport interface that the chat node and the agent speak:
// authenticated connections between endpoint ids, carrying bidirectional streams. Two
// implementations honour the same contract: the QUIC endpoint (endpoint.h) and the in-process
// `mem_transport` for tests. Calls block the calling thread (never call them from inside an
// implementation's own event loop); every object is safe to use from any thread.
//   auto conn = endpoint->connect(addr, "korvo/tolka/1", deadline);
//   auto [send, recv] = *(*conn)->open_bi({});
//   send->write_all(request); send->finish();
//   auto reply = recv->read_to_end(8 << 20, {});
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/close_reason.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"

namespace korvo_p2p {

// A wait's end on the monotonic clock; none waits as long as the connection lives.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

class SendStream {
 public:
  virtual ~SendStream() = default;
  // Queues every byte, blocking while flow control holds it back. Fails with `Reset` when the
  // peer stopped the stream, `Closed` when the connection ended.
  virtual std::expected<void, Error> write_all(std::span<const std::uint8_t> bytes,
                                               Deadline deadline = {}) = 0;
  // Ends this direction after the bytes written so far; the peer reads them, then the end.
  virtual std::expected<void, Error> finish() = 0;
  // Waits until the peer stops reading and gives its code, or until this side is finished and
  // every byte acknowledged (then nullopt). `Closed` when the connection ends first.
  virtual std::expected<std::optional<std::uint64_t>, Error> stopped(Deadline deadline = {}) = 0;
  // Abandons the stream: the peer's reads fail with `Reset{code}`.
  virtual void reset(std::uint64_t code) = 0;
};

class RecvStream {
 public:
  virtual ~RecvStream() = default;
  // Reads what has arrived, waiting for at least one byte; 0 means the peer finished.
  virtual std::expected<std::size_t, Error> read_some(std::span<std::uint8_t> out,
                                                      Deadline deadline = {}) = 0;
  // Everything up to the peer's finish; more than `limit` bytes is `TooLong` (exactly `limit`
  // is accepted), and the stream is then stopped.
  virtual std::expected<std::vector<std::uint8_t>, Error> read_to_end(std::size_t limit,
                                                                      Deadline deadline = {}) = 0;
  // Tells the peer to stop sending; its writes fail with `Reset{code}`.
  virtual void stop(std::uint64_t code) = 0;
};

struct BiStream {
  std::unique_ptr<SendStream> send;
  std::unique_ptr<RecvStream> recv;
};

// A stream counts against its acceptor's limit of concurrent incoming streams until both its
// directions are done (finished and read to the end, reset or stopped) or both halves dropped.
class Connection {
 public:
  virtual ~Connection() = default;
  // The peer's verified endpoint id.
  virtual const EndpointId& remote_id() const = 0;
  // The application protocol both sides agreed on.
  virtual const std::string& alpn() const = 0;
  // Opens a stream; waits while the peer's limit of concurrent streams is reached.
  virtual std::expected<BiStream, Error> open_bi(Deadline deadline = {}) = 0;
  // The next stream the peer opened; `Closed` once the connection ends.
  virtual std::expected<BiStream, Error> accept_bi(Deadline deadline = {}) = 0;
  // Closes with an application code and reason, which the peer's close reason carries exactly.
  virtual void close(std::uint64_t code, std::string_view reason) = 0;
  // Why the connection ended; none while it is open.
  virtual std::optional<CloseReason> close_reason() const = 0;
  // Waits until the connection ends and gives why.
  virtual CloseReason closed() = 0;
};

// The answer of an admission hook.
struct Admission {
  bool accept = true;
  std::uint64_t code = 0;
  std::string reason;

  static Admission allow() { return {}; }
  static Admission refuse(std::uint64_t code, std::string reason) {
    return {false, code, std::move(reason)};
  }
};

// Runs once per incoming connection, after the handshake and before anyone accepts it; a refusal
// closes the connection with the code and reason, and it never reaches `accept`.
using AdmissionHook = std::function<Admission(const EndpointId& remote, std::string_view alpn)>;

// What the accepting side of either transport honours.
struct ServeOptions {
  std::vector<std::string> alpns;                 // offered protocols; a dial of another one fails
  AdmissionHook admission;                        // empty: admit every peer
  std::uint32_t max_incoming_bidi_streams = 100;  // concurrent streams a peer may open
};

class StreamEndpoint {
 public:
  virtual ~StreamEndpoint() = default;
  virtual const EndpointId& id() const = 0;
  // Dials `addr` on `alpn`; the peer must prove it holds `addr.id`, else `Handshake`.
  virtual std::expected<std::shared_ptr<Connection>, Error> connect(const EndpointAddr& addr,
                                                                    std::string_view alpn,
                                                                    Deadline deadline = {}) = 0;
  // The next incoming connection that passed admission; `Closed` once the endpoint closes.
  virtual std::expected<std::shared_ptr<Connection>, Error> accept(Deadline deadline = {}) = 0;
  // Stops accepting, closes every connection (`EndpointClosed`) and wakes every waiter.
  virtual void close() = 0;
};

}  // namespace korvo_p2p
