// korvo_p2p/quic.h — one QUIC connection: the ngtcp2 state machine and its GnuTLS session with
// raw public keys. It does no I/O and starts no timer: the owner feeds it packets, asks it for
// the packets to send and for its next deadline. Every ngtcp2 call of the layer is in quic.cpp,
// so that a move to another ngtcp2 version stays here.
//
// Not thread-safe: its owner calls it from one strand only. Events are reported through
// `QuicEvents` from inside `read`, `handle_expiry` and `write`.
//   auto conn = QuicConnection::client(creds, peer_id, "x/1", events, {});
//   conn->read(packet); conn->write(sink);
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_p2p/close_reason.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"

struct ngtcp2_conn;

namespace korvo_p2p {

namespace internal {
class TlsCredentials;
class TlsSession;
}  // namespace internal

// Nanoseconds on the monotonic clock, ngtcp2's time base.
using QuicTime = std::uint64_t;
QuicTime quic_now();
std::chrono::steady_clock::time_point to_time_point(QuicTime t);

// The connection ids a datagram is addressed to, read without decrypting it.
struct PacketIds {
  std::vector<std::uint8_t> dcid;
  std::vector<std::uint8_t> scid;  // long headers only
  std::uint32_t version = 0;
  bool long_header = false;
};
// None when the bytes are not a QUIC packet this layer could route.
std::optional<PacketIds> decode_packet_ids(std::span<const std::uint8_t> datagram);
// Whether `datagram` may open a new connection (a client's first Initial of our version).
bool is_connection_initial(std::span<const std::uint8_t> datagram);

// Limits of one connection; the defaults move 64 MiB streams at loopback speed.
struct QuicSettings {
  std::uint32_t max_incoming_bidi_streams = 100;
  std::uint64_t stream_window = 4 << 20;       // initial receive credit per stream
  std::uint64_t connection_window = 16 << 20;  // initial receive credit per connection
  // A connection whose peer sends nothing for this long ends. While its owner keeps it alive
  // (QuicConnection::keep_alive), a peer that still answers never meets it.
  std::chrono::milliseconds idle_timeout{30'000};
  std::chrono::milliseconds handshake_timeout{10'000};
};

// What a connection reports to its owner. Callbacks run inside the connection's own calls and
// must not call back into it.
class QuicEvents {
 public:
  virtual ~QuicEvents() = default;
  virtual void on_handshake_done() = 0;
  // The peer opened a bidirectional stream.
  virtual void on_stream_opened(std::int64_t id) = 0;
  // Bytes in order; `fin` marks the end of the peer's side.
  virtual void on_stream_data(std::int64_t id, std::span<const std::uint8_t> data, bool fin) = 0;
  // The peer reset its sending side.
  virtual void on_stream_reset(std::int64_t id, std::uint64_t code) = 0;
  // The peer asked this side to stop sending, with its code; ngtcp2 resets our side itself.
  virtual void on_stop_sending(std::int64_t id, std::uint64_t code) = 0;
  // `bytes` more of the stream's data were acknowledged and freed; `all_done` once the whole
  // stream, its end included, is acknowledged.
  virtual void on_acked(std::int64_t id, std::uint64_t bytes, bool all_done) = 0;
  // Both directions are over in the QUIC sense; `code` is the first reset or stop code either
  // side gave, if any (this is how a peer's stop of our sending side shows its code).
  virtual void on_stream_closed(std::int64_t id, std::optional<std::uint64_t> code) = 0;
  // The peer allowed more streams to be opened.
  virtual void on_stream_credit() = 0;
  virtual void on_cid_added(std::span<const std::uint8_t> cid) = 0;
  virtual void on_cid_retired(std::span<const std::uint8_t> cid) = 0;
};

// Writes datagrams to the connection's peer: `datagrams` holds back-to-back packets of `segment`
// bytes each, the last one possibly shorter, so that the owner can hand a whole run to the
// kernel in one call (UDP segmentation offload). A single packet has `segment` equal to its size.
using PacketSink =
    std::function<void(std::span<const std::uint8_t> datagrams, std::size_t segment)>;

class QuicConnection {
 public:
  static std::expected<std::unique_ptr<QuicConnection>, Error> client(
      std::shared_ptr<internal::TlsCredentials> creds, const EndpointId& expected,
      std::string_view alpn, QuicEvents& events, const QuicSettings& settings);
  // Answers the client Initial `first`; `alpns` are the protocols served.
  static std::expected<std::unique_ptr<QuicConnection>, Error> server(
      std::shared_ptr<internal::TlsCredentials> creds, const std::vector<std::string>& alpns,
      std::span<const std::uint8_t> first, QuicEvents& events, const QuicSettings& settings);
  ~QuicConnection();
  QuicConnection(const QuicConnection&) = delete;
  QuicConnection& operator=(const QuicConnection&) = delete;

  // Feeds one datagram. `authenticated` is true when at least one packet in it decrypted with
  // the handshake's keys, which only the verified peer holds: such a datagram's path is the
  // peer's.
  struct ReadResult {
    bool authenticated = false;
  };
  ReadResult read(std::span<const std::uint8_t> datagram);
  // Writes what is due: handshake, acknowledgements, stream data (at most `max_packets`
  // datagrams, in runs of equal-sized packets). True when more is waiting and only the packet
  // budget stopped it.
  bool write(const PacketSink& sink, std::size_t max_packets);
  // When `handle_expiry` must run next; none once the connection is gone.
  std::optional<QuicTime> expiry() const;
  void handle_expiry();

  // While on (and the handshake is done), a PING goes out whenever the peer has sent nothing for
  // a third of the idle timeout that applies (ours or the peer's, the shorter), so that only a
  // peer that stopped answering lets the connection idle out.
  void keep_alive(bool on);

  // Opens a bidirectional stream; none while the peer's stream limit is reached.
  std::optional<std::int64_t> open_bidi();
  // Queues bytes on a stream; they are sent by `write` and freed once acknowledged.
  void send(std::int64_t id, std::vector<std::uint8_t> bytes);
  void finish(std::int64_t id);
  void reset(std::int64_t id, std::uint64_t code);
  void stop(std::int64_t id, std::uint64_t code);
  // The application read `bytes` of the stream: give the peer that much more credit.
  void consumed(std::int64_t id, std::uint64_t bytes);
  // One more incoming stream may be opened by the peer.
  void grant_stream();

  // Closes with an application code and reason (sent in a CONNECTION_CLOSE that `sink` gets).
  void close(std::uint64_t code, std::string_view reason, const PacketSink& sink);
  // Refuses the connection with the transport's own CONNECTION_REFUSED code and `reason`, as a
  // server does that cannot take it (the peer sees origin `Transport`).
  void refuse(std::string_view reason, const PacketSink& sink);
  // The close packet again, for a peer that keeps sending during the closing period.
  std::span<const std::uint8_t> close_packet() const { return close_packet_; }
  // The close packet of a failure met inside `read` or `handle_expiry`, which had no sink, once.
  std::span<const std::uint8_t> take_unsent_close() {
    return std::exchange(close_unsent_, false) ? std::span<const std::uint8_t>(close_packet_)
                                               : std::span<const std::uint8_t>();
  }

  bool handshake_done() const;
  bool is_server() const { return server_; }
  // The peer's verified id (after the handshake's verify step).
  std::optional<EndpointId> peer_id() const;
  std::string alpn() const;
  // Why it ended; none while it lives.
  const std::optional<CloseReason>& close_reason() const { return close_reason_; }
  // When it ended during the handshake, the `Handshake` error that says why.
  const std::optional<Error>& handshake_error() const { return handshake_error_; }
  // Source connection ids in use (to route incoming datagrams here).
  std::vector<std::vector<std::uint8_t>> source_ids() const;

 private:
  struct SendBuffer {
    std::deque<std::vector<std::uint8_t>> chunks;  // unacknowledged bytes, in order
    std::uint64_t base = 0;                        // stream offset of chunks.front()[0]
    std::uint64_t sent = 0;                        // stream offset handed to ngtcp2
    std::uint64_t end = 0;                         // stream offset after the last byte queued
    std::size_t cursor = 0;                        // chunk holding offset `sent`
    std::size_t cursor_pos = 0;                    // its position in that chunk
    bool fin_queued = false;
    bool fin_sent = false;
    bool blocked = false;  // flow control or a shut side held it back in this write
    bool shut = false;     // reset locally or stopped by the peer: nothing more to send
    // A reset asked for before any byte went out: ngtcp2 0.12 never tells a peer about a stream
    // whose first frame is RESET_STREAM, so the first bytes go out first.
    std::optional<std::uint64_t> reset_after_first;
  };

  QuicConnection(QuicEvents& events, bool server, std::chrono::milliseconds idle_timeout);
  struct Callbacks;
  friend struct Callbacks;
  void fail(int liberr, const PacketSink* sink);
  // Whether a packet of this connection has been acknowledged yet, which measures the RTT.
  bool has_rtt_sample();
  void read_peer_close();

  QuicEvents& events_;
  bool server_;
  std::chrono::milliseconds idle_timeout_;
  bool keep_alive_ = false;
  bool rtt_sampled_ = false;  // has_rtt_sample() once it was true
  ngtcp2_conn* conn_ = nullptr;
  std::unique_ptr<internal::TlsSession> tls_;
  std::map<std::int64_t, SendBuffer> sends_;
  std::uint64_t pending_credit_ = 0;  // connection credit the application has freed
  std::vector<std::uint8_t> train_;   // the run of packets `write` is building
  std::vector<std::uint8_t> close_packet_;
  bool close_unsent_ = false;
  std::optional<CloseReason> close_reason_;
  std::optional<Error> handshake_error_;
  std::string dialled_alpn_;
};

}  // namespace korvo_p2p
