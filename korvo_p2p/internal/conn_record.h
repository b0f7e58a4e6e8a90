// korvo_p2p/internal/conn_record.h — one connection on an endpoint's strand (its QUIC state,
// route, timer and the state its handles share) and the link through which the handles reach
// it. Strand only, but for the link's posts; the endpoint's files alone include it, and the
// bodies are in conn_record.cpp.
#pragma once

#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_p2p/internal/endpoint_core.h"
#include "korvo_p2p/internal/quic_handles.h"

namespace korvo_p2p::internal {

// Packets one connection writes per turn of the strand before letting reads in.
inline constexpr std::size_t kPacketsPerTurn = 64;
// The reason a connection beyond the accept queue's bound is refused with.
inline constexpr std::string_view kAcceptQueueFull = "the endpoint's accept queue is full";
// How soon a connection held back by a full relay link looks again without being told.
inline constexpr QuicTime kRoomRetry = 1'000'000;  // 1 ms
// How long a closed connection keeps answering its peer with the close packet, so that a peer
// whose copy was lost still learns the code and reason (three probe timeouts on most links).
inline constexpr auto kClosingPeriod = std::chrono::seconds(2);

// One connection on the strand: the QUIC state, its route, its timer, and the state it shares
// with the caller's handles.
class ConnRecord final : public QuicEvents, public std::enable_shared_from_this<ConnRecord> {
 public:
  ConnRecord(std::shared_ptr<EndpointCore> core, std::shared_ptr<ConnShared> shared, Route route);
  ~ConnRecord() override;

  std::shared_ptr<EndpointCore> core_;  // first: the io_context outlives the timer
  std::shared_ptr<ConnShared> shared_;
  Route route_;
  asio::steady_timer timer_;
  std::unique_ptr<QuicConnection> quic_;
  std::shared_ptr<ConnLink> link_;
  bool handshake_seen_ = false;  // the handshake-done event is waiting to be handled
  bool established_ = false;
  bool handshaking_ = false;            // counted in the endpoint's connections in their handshake
  bool closing_ = false;                // on_closed has run
  bool finished_ = false;               // gone from the endpoint's tables
  std::optional<EndpointId> attached_;  // the peer the paths punch for on this one's behalf
  std::deque<std::shared_ptr<OpenRequest>> opens_;
  std::optional<QuicTime> armed_;
  std::vector<std::int64_t> checks_;
  std::uint64_t late_credit_ = 0;  // bytes that arrived for stopped streams
  bool wake_pending_ = false;      // the connection's shared state changed in this turn
  // Some stream of it is held by a caller or still has bytes in flight: the connection is kept
  // alive meanwhile, so that a stream held open and quiet (a terminal nobody types in) is not
  // cut by the idle timeout while both ends are there.
  bool holds_streams_ = false;
  std::vector<std::shared_ptr<StreamState>> woken_;  // streams that changed in this turn

  PacketSink sink();

  // One datagram; `from` for UDP, `source` and `url` for a relay.
  void receive(std::span<const std::uint8_t> d, const std::optional<Udp::endpoint>& from,
               const EndpointId* source, const RelayUrl* url);

  // From the moment the peer's id is known, the paths punch for it; undone in `finish`.
  void attach_paths();

  // What every turn ends with: the handshake's outcome, queued work, the packets due, the timer.
  void settle();

  // The handles wait on one condition; the events of a turn only mark it, and it is signalled
  // once here, since a wake-up per packet costs a system call each.
  void wake_handles();

  // Marks `st` for waking at the end of the turn.
  void touch(const std::shared_ptr<StreamState>& st);

  void arm_timer(QuicTime not_before = 0);

  void on_established();

  void end_handshake();

  void on_closed();

  void finish();

  void serve_opens();

  // Gives a finished incoming stream's credit back and drops streams nobody needs any more.
  void check(std::int64_t id);

  void drain();

  // QuicEvents. They run inside the connection's calls: they only record, `settle` acts.
  void on_handshake_done() override { handshake_seen_ = true; }
  void on_stream_opened(std::int64_t id) override;
  void on_stream_data(std::int64_t id, std::span<const std::uint8_t> data, bool fin) override;
  void on_stream_reset(std::int64_t id, std::uint64_t code) override;
  void on_stop_sending(std::int64_t id, std::uint64_t code) override;
  void on_acked(std::int64_t id, std::uint64_t bytes, bool all_done) override;
  void on_stream_closed(std::int64_t id, std::optional<std::uint64_t> code) override;
  void on_stream_credit() override {}  // `settle` serves the waiting opens after every turn
  void on_cid_added(std::span<const std::uint8_t> cid) override;
  void on_cid_retired(std::span<const std::uint8_t> cid) override { core_->unroute_cid(cid); }

  template <class F>
  void update(std::int64_t id, F f) {
    {
      std::scoped_lock lock(shared_->mu);
      auto it = shared_->streams.find(id);
      if (it == shared_->streams.end()) return;
      f(*it->second);
      touch(it->second);
    }
  }
};

// The handles' way to the strand; holds the record weakly, so a forgotten connection's handles
// only ever see its closed state.
class Link final : public ConnLink {
 public:
  Link(std::shared_ptr<EndpointCore> core, std::weak_ptr<ConnRecord> rec)
      : core_(std::move(core)), rec_(std::move(rec)) {}
  void drain() override;
  void open(std::shared_ptr<OpenRequest> request) override;
  void close(std::uint64_t code, std::string reason) override;

 private:
  std::shared_ptr<EndpointCore> core_;
  std::weak_ptr<ConnRecord> rec_;
};

}  // namespace korvo_p2p::internal
