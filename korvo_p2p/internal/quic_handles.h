// korvo_p2p/internal/quic_handles.h — the caller's side of a QUIC connection: the blocking
// `Connection`, `SendStream` and `RecvStream` of transport.h. They never touch ngtcp2: they share
// a small state with the endpoint's strand under one mutex per connection, queue what the
// caller asked for (bytes, finish, stop, read credit) and wait on a condition with the caller's
// deadline. The strand drains the queue in batches, so a 64 MiB write costs one lock and one
// post per chunk, not per packet.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_p2p/close_reason.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p::internal {

// Bytes a writer may have queued and not yet acknowledged before `write_all` waits.
inline constexpr std::uint64_t kSendBuffer = 4 << 20;
// The size of the pieces a write is queued in.
inline constexpr std::size_t kSendChunk = 256 << 10;

// Received bytes are kept in pieces of this size, so that a stream costs an allocation per
// piece rather than one per packet.
inline constexpr std::size_t kRecvPiece = 64 << 10;

// One stream, as both sides see it. Guarded by the connection's `ConnShared::mu`.
struct StreamState {
  // This stream's waiters: woken by its own changes and by the connection's end, so that one
  // stream's traffic does not wake the readers and writers of every other.
  std::condition_variable cv;
  bool remote = false;  // the peer opened it: it counts against our stream limit
  // Receiving.
  std::deque<std::vector<std::uint8_t>> recv;
  std::size_t recv_pos = 0;            // read position in recv.front()
  bool fin = false;                    // the peer finished; recv holds the rest
  std::optional<std::uint64_t> reset;  // the peer reset its side
  bool recv_over = false;              // read to the end, stopped, or dropped here
  // Sending.
  std::uint64_t unacked = 0;  // queued bytes not yet acknowledged
  bool finished = false;
  bool reset_local = false;
  bool all_acked = false;                // finished and every byte acknowledged
  std::optional<std::uint64_t> stopped;  // the peer's stop code
  // Bookkeeping of the strand.
  int halves = 2;  // handles alive
  bool quic_closed = false;
  bool released = false;  // its stream credit went back to the peer
};

// What a caller asks of the strand, in order.
struct StreamOp {
  enum class Kind { Send, Finish, Reset, Stop, Consumed, Check };
  Kind kind;
  std::int64_t id = -1;
  std::uint64_t value = 0;  // a code, or a count of bytes read
  std::vector<std::uint8_t> bytes;
};

// A caller waiting in `open_bi`; the strand fills `id` once the peer's limit allows.
struct OpenRequest {
  std::optional<std::int64_t> id;
  bool abandoned = false;  // the caller's deadline passed first
};

// What the handles ask of the strand side (implemented by the endpoint). Any thread.
class ConnLink {
 public:
  virtual ~ConnLink() = default;
  // Runs the queued `ConnShared::ops` on the strand.
  virtual void drain() = 0;
  virtual void open(std::shared_ptr<OpenRequest> request) = 0;
  virtual void close(std::uint64_t code, std::string reason) = 0;
};

struct ConnShared {
  std::mutex mu;
  std::condition_variable cv;  // a change of the connection's own state (streams have theirs)
  // Fixed once the handshake is done, before any handle exists.
  EndpointId peer = EndpointId::from_bytes({});
  std::string alpn;
  bool established = false;
  std::optional<Error> failure;  // the dial failed before the handshake was done
  std::map<std::int64_t, std::shared_ptr<StreamState>> streams;
  std::deque<std::int64_t> incoming;  // streams the peer opened, not yet accepted
  std::optional<CloseReason> closed;
  std::vector<StreamOp> ops;
  bool drain_posted = false;

  // Wakes every waiter, the connection's and each stream's: for changes all of them see, such
  // as the close. Takes `mu`.
  void wake_all();

  // Queues `op` and makes sure a drain is on its way. Called with `mu` held.
  void push(ConnLink& link, StreamOp::Kind kind, std::int64_t id, std::uint64_t value = 0,
            std::vector<std::uint8_t> bytes = {});
};

// Appends bytes that arrived in order to `st.recv`. Called with `ConnShared::mu` held.
void append_received(StreamState& st, std::span<const std::uint8_t> data);

// The connection handle given to callers.
std::shared_ptr<Connection> make_connection(std::shared_ptr<ConnShared> shared,
                                            std::shared_ptr<ConnLink> link);
// The two halves of stream `id` (already in `shared->streams`).
BiStream make_bi_stream(std::shared_ptr<ConnShared> shared, std::shared_ptr<ConnLink> link,
                        std::int64_t id);

}  // namespace korvo_p2p::internal
