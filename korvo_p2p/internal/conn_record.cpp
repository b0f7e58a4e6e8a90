// korvo_p2p/internal/conn_record.cpp — one connection's turns on the strand: reading its
// datagrams, settling the handshake, serving opens and stream operations, the timer and the close;
// and the link's posts to it. Compiled once here rather than in each endpoint file.
#include "korvo_p2p/internal/conn_record.h"

#include <algorithm>

namespace korvo_p2p::internal {

ConnRecord::ConnRecord(std::shared_ptr<EndpointCore> core, std::shared_ptr<ConnShared> shared,
                       Route route)
    : core_(std::move(core)),
      shared_(std::move(shared)),
      route_(std::move(route)),
      timer_(core_->strand()) {}

ConnRecord::~ConnRecord() = default;

PacketSink ConnRecord::sink() {
  return [this](std::span<const std::uint8_t> d, std::size_t segment) {
    core_->paths().send(route_, d, segment);
  };
}

void ConnRecord::receive(std::span<const std::uint8_t> d, const std::optional<Udp::endpoint>& from,
                         const EndpointId* source, const RelayUrl* url) {
  if (quic_->close_reason()) {
    // Closing period: a peer that still sends has not seen our close yet.
    if (!quic_->close_packet().empty() && !finished_)
      core_->paths().send(route_, quic_->close_packet());
    return;
  }
  if (source != nullptr) {
    // The relay vouches for who sent it; that must be the peer this connection is keyed to.
    auto tls_peer = quic_->peer_id();
    if (route_.peer && *source != *route_.peer) return;
    if (tls_peer && *source != *tls_peer) return;
  }
  auto r = quic_->read(d);
  // A relay that carried a packet only the peer could have sealed reaches the peer. A direct
  // address is the punch's to validate (paths.h): a QUIC packet that decrypts proves nothing
  // of its source, since a copy replayed from elsewhere decrypts as well.
  if (r.authenticated && !from && url != nullptr && source != nullptr) {
    route_.relay = *url;
    route_.peer = *source;
  }
}

void ConnRecord::attach_paths() {
  if (attached_ || !route_.peer) return;
  attached_ = route_.peer;
  core_->paths().attach(route_);
}

void ConnRecord::settle() {
  wake_handles();
  if (closing_ || finished_) return;
  if (handshake_seen_) {
    handshake_seen_ = false;
    on_established();
  }
  for (auto id : std::exchange(checks_, {})) check(id);
  if (late_credit_ > 0 && !quic_->close_reason()) {
    quic_->consumed(-1, std::exchange(late_credit_, 0));
  }
  serve_opens();
  if (established_) quic_->keep_alive(holds_streams_);
  // A relay link takes only so many datagrams before it would drop some: a full one holds
  // the connection back until the link has room again, like a full socket buffer would.
  const std::size_t budget = std::min(kPacketsPerTurn, core_->paths().room(route_));
  if (budget == 0) {
    core_->wait_for_room(shared_from_this());
    // A timer already due would only find the link still full: wait a little at least.
    arm_timer(quic_now() + kRoomRetry);
    return;
  }
  bool more = quic_->write(sink(), budget);
  if (quic_->close_reason()) {
    on_closed();
    return;
  }
  if (more) {
    core_->post([w = weak_from_this()] {
      if (auto self = w.lock()) self->settle();
    });
  }
  arm_timer();
}

void ConnRecord::wake_handles() {
  if (std::exchange(wake_pending_, false)) shared_->cv.notify_all();
  for (const auto& st : woken_) st->cv.notify_all();
  woken_.clear();
}

void ConnRecord::touch(const std::shared_ptr<StreamState>& st) {
  if (woken_.empty() || woken_.back() != st) woken_.push_back(st);
}

void ConnRecord::arm_timer(QuicTime not_before) {
  auto at = quic_->expiry();
  if (at) at = std::max(*at, not_before);
  // A timer that fires early only finds nothing due, so a later expiry keeps the armed one:
  // re-arming on every turn would reprogram the kernel's timer per batch of packets.
  if (!at || (armed_ && *armed_ <= *at)) return;
  armed_ = at;
  timer_.expires_at(to_time_point(*at));
  core_->wait(timer_, [w = weak_from_this()](const asio::error_code& ec) {
    if (ec) return;
    auto self = w.lock();
    if (!self || self->finished_) return;
    self->armed_.reset();
    self->quic_->handle_expiry();
    self->settle();
  });
}

void ConnRecord::on_established() {
  auto peer = quic_->peer_id();
  if (!peer) return;  // the verify step always records one; no id, no connection
  if (route_.peer && *route_.peer != *peer) {
    // The relay said one id, TLS proved another: nobody's connection.
    quic_->close(0, "relay source does not match the peer", sink());
    return;
  }
  route_.peer = *peer;
  attach_paths();
  {
    std::scoped_lock lock(shared_->mu);
    shared_->peer = *peer;
    shared_->alpn = quic_->alpn();
  }
  if (quic_->is_server()) {
    end_handshake();
    Admission a = core_->admit(*peer, quic_->alpn());
    if (!a.accept) {
      // Let the handshake's last acknowledgements out first, then close in 1-RTT packets.
      quic_->write(sink(), kPacketsPerTurn);
      quic_->close(a.code, a.reason, sink());
      return;
    }
    if (core_->accept_queue_full()) {
      quic_->write(sink(), kPacketsPerTurn);
      quic_->refuse(kAcceptQueueFull, sink());
      return;
    }
  }
  established_ = true;
  {
    std::scoped_lock lock(shared_->mu);
    shared_->established = true;
  }
  shared_->cv.notify_all();
  if (quic_->is_server()) core_->admitted(make_connection(shared_, link_));
}

void ConnRecord::end_handshake() {
  if (handshaking_) core_->count_handshake(-1);
  handshaking_ = false;
}

void ConnRecord::on_closed() {
  if (closing_) return;
  closing_ = true;
  end_handshake();
  CloseReason reason = *quic_->close_reason();
  if (auto unsent = quic_->take_unsent_close(); !unsent.empty())
    core_->paths().send(route_, unsent);
  {
    std::scoped_lock lock(shared_->mu);
    if (!established_ && !shared_->failure) {
      shared_->failure =
          quic_->handshake_error() ? *quic_->handshake_error() : Error(Error::Closed{reason});
    }
    if (!shared_->closed) shared_->closed = reason;
  }
  woken_.clear();
  shared_->wake_all();
  timer_.cancel();
  // Keep answering with the close packet for a while; then forget the connection.
  auto self = shared_from_this();
  if (quic_->close_packet().empty()) {
    finish();
    return;
  }
  timer_.expires_after(kClosingPeriod);
  core_->wait(timer_, [self](const asio::error_code&) { self->finish(); });
}

void ConnRecord::finish() {
  if (finished_) return;
  finished_ = true;
  end_handshake();
  timer_.cancel();
  for (const auto& cid : quic_->source_ids()) core_->unroute_cid(cid);
  if (attached_) core_->paths().detach(*std::exchange(attached_, std::nullopt));
  core_->forget(shared_from_this());
}

void ConnRecord::serve_opens() {
  while (!opens_.empty()) {
    auto& req = opens_.front();
    {
      std::scoped_lock lock(shared_->mu);
      if (req->abandoned || shared_->closed) {
        opens_.pop_front();
        continue;
      }
    }
    auto id = quic_->open_bidi();
    if (!id) return;  // the peer's limit: wait for its credit
    {
      std::scoped_lock lock(shared_->mu);
      shared_->streams[*id] = std::make_shared<StreamState>();
      if (req->abandoned) {
        // Gave up meanwhile: the stream is nobody's.
        shared_->streams.erase(*id);
        quic_->reset(*id, 0);
        quic_->stop(*id, 0);
      } else {
        req->id = *id;
      }
      holds_streams_ = !shared_->streams.empty();
    }
    shared_->cv.notify_all();
    opens_.pop_front();
  }
}

void ConnRecord::check(std::int64_t id) {
  bool grant = false;
  {
    std::scoped_lock lock(shared_->mu);
    auto it = shared_->streams.find(id);
    if (it == shared_->streams.end()) return;
    StreamState& st = *it->second;
    bool recv_done = st.recv_over || st.reset;
    bool send_done = st.finished || st.reset_local || st.stopped;
    if (st.remote && !st.released && recv_done && send_done) {
      st.released = true;
      grant = true;
    }
    if (st.halves == 0 && (st.quic_closed || !st.remote || st.released)) {
      if (!st.quic_closed && !st.all_acked && !st.reset_local && !st.stopped) {
        // Keep it while its bytes are in flight; the close event comes back here.
      } else {
        shared_->streams.erase(it);
        holds_streams_ = !shared_->streams.empty();
      }
    }
  }
  if (grant && !quic_->close_reason()) quic_->grant_stream();
}

void ConnRecord::drain() {
  std::vector<StreamOp> ops;
  {
    std::scoped_lock lock(shared_->mu);
    ops.swap(shared_->ops);
    shared_->drain_posted = false;
  }
  if (!quic_->close_reason()) {
    for (auto& op : ops) {
      switch (op.kind) {
        case StreamOp::Kind::Send:
          quic_->send(op.id, std::move(op.bytes));
          break;
        case StreamOp::Kind::Finish:
          quic_->finish(op.id);
          break;
        case StreamOp::Kind::Reset:
          quic_->reset(op.id, op.value);
          break;
        case StreamOp::Kind::Stop:
          quic_->stop(op.id, op.value);
          break;
        case StreamOp::Kind::Consumed:
          quic_->consumed(op.id, op.value);
          break;
        case StreamOp::Kind::Check:
          checks_.push_back(op.id);
          break;
      }
    }
  }
  settle();
}

void ConnRecord::on_stream_opened(std::int64_t id) {
  {
    std::scoped_lock lock(shared_->mu);
    auto st = std::make_shared<StreamState>();
    st->remote = true;
    shared_->streams[id] = std::move(st);
    shared_->incoming.push_back(id);
  }
  holds_streams_ = true;
  wake_pending_ = true;
}

void ConnRecord::on_stream_data(std::int64_t id, std::span<const std::uint8_t> data, bool fin) {
  {
    std::scoped_lock lock(shared_->mu);
    auto it = shared_->streams.find(id);
    if (it == shared_->streams.end() || it->second->recv_over) {
      late_credit_ += data.size();
    } else {
      append_received(*it->second, data);
      if (fin) it->second->fin = true;
      touch(it->second);
    }
  }
}

void ConnRecord::on_stream_reset(std::int64_t id, std::uint64_t code) {
  update(id, [&](StreamState& st) {
    if (!st.reset) st.reset = code;
  });
}

void ConnRecord::on_stop_sending(std::int64_t id, std::uint64_t code) {
  update(id, [&](StreamState& st) {
    if (!st.stopped && !st.all_acked && !st.reset_local) st.stopped = code;
  });
  checks_.push_back(id);
}

void ConnRecord::on_acked(std::int64_t id, std::uint64_t bytes, bool all_done) {
  update(id, [&](StreamState& st) {
    st.unacked -= std::min(st.unacked, bytes);
    if (all_done) st.all_acked = true;
  });
}

void ConnRecord::on_stream_closed(std::int64_t id, std::optional<std::uint64_t> code) {
  update(id, [&](StreamState& st) {
    st.quic_closed = true;
    if (!code && st.finished) st.all_acked = true;
    if (code && !st.finished && !st.reset_local && !st.stopped) st.stopped = code;
  });
  checks_.push_back(id);
}

void ConnRecord::on_cid_added(std::span<const std::uint8_t> cid) {
  core_->route_cid(cid, shared_from_this());
}

void Link::drain() {
  core_->post([w = rec_] {
    if (auto r = w.lock()) r->drain();
  });
}

void Link::open(std::shared_ptr<OpenRequest> request) {
  core_->post([w = rec_, request = std::move(request)] {
    if (auto r = w.lock()) {
      r->opens_.push_back(request);
      r->settle();
    }
  });
}

void Link::close(std::uint64_t code, std::string reason) {
  core_->post([w = rec_, code, reason = std::move(reason)] {
    auto r = w.lock();
    if (!r || r->quic_->close_reason()) return;
    r->quic_->close(code, reason, r->sink());
    r->settle();
  });
}

}  // namespace korvo_p2p::internal
