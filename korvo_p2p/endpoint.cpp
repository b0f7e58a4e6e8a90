#include "korvo_p2p/endpoint.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "korvo_client/thread_name.h"
#include "korvo_p2p/internal/quic_handles.h"
#include "korvo_p2p/internal/tls.h"
#include "korvo_p2p/paths.h"
#include "korvo_p2p/quic.h"
#include "korvo_p2p/ticket.h"

namespace korvo_p2p {
namespace internal {
namespace {

using Clock = std::chrono::steady_clock;
using Udp = asio::ip::udp;

// Packets one connection writes per turn of the strand before letting reads in.
constexpr std::size_t kPacketsPerTurn = 64;
// The reason a connection beyond the accept queue's bound is refused with.
constexpr std::string_view kAcceptQueueFull = "the endpoint's accept queue is full";
// How soon a connection held back by a full relay link looks again without being told.
constexpr QuicTime kRoomRetry = 1'000'000;  // 1 ms
// Connections still in their handshake; a flood of Initials beyond this is dropped, so that
// strangers cannot make the endpoint hold unbounded TLS state.
constexpr std::size_t kMaxHandshaking = 256;
// How long a closed connection keeps answering its peer with the close packet, so that a peer
// whose copy was lost still learns the code and reason (three probe timeouts on most links).
constexpr auto kClosingPeriod = std::chrono::seconds(2);

std::string cid_key(std::span<const std::uint8_t> cid) { return {cid.begin(), cid.end()}; }

class ConnRecord;

}  // namespace

// Everything of one endpoint that lives on its strand, and the waits of `accept` and
// `wait_home_relay`.
class EndpointCore : public std::enable_shared_from_this<EndpointCore> {
 public:
  explicit EndpointCore(EndpointConfig config);
  ~EndpointCore();

  std::expected<void, Error> start();
  void close();

  const EndpointId& id() const { return key_.public_id(); }
  EndpointAddr addr() const;
  std::optional<Udp::endpoint> local_udp() const { return local_udp_; }
  std::expected<void, Error> wait_home_relay(Deadline deadline);
  std::expected<std::shared_ptr<Connection>, Error> connect(const EndpointAddr& addr,
                                                            std::string_view alpn,
                                                            Deadline deadline);
  std::expected<std::shared_ptr<Connection>, Error> accept(Deadline deadline);

  // Strand side.
  asio::strand<asio::io_context::executor_type>& strand() { return strand_; }
  Paths& paths() { return *paths_; }
  void route_cid(std::span<const std::uint8_t> cid, const std::shared_ptr<ConnRecord>& rec);
  void unroute_cid(std::span<const std::uint8_t> cid);
  void forget(const std::shared_ptr<ConnRecord>& rec);
  // `rec` waits for a relay link's room; it is settled again when a relay reports room.
  void wait_for_room(const std::shared_ptr<ConnRecord>& rec);
  void admitted(std::shared_ptr<Connection> conn);
  // Whether `accept` has as many connections waiting as the configuration allows.
  bool accept_queue_full() const;
  // Runs the endpoint's admission hook; admits everyone without one.
  Admission admit(const EndpointId& peer, std::string_view alpn) const {
    return config_.serve.admission ? config_.serve.admission(peer, alpn) : Admission::allow();
  }
  const QuicSettings& settings() const { return settings_; }
  const std::shared_ptr<TlsCredentials>& creds() const { return creds_; }
  bool direct() const { return config_.direct; }
  void count_handshake(int delta) { handshaking_ += delta; }
  bool shut_down() const { return shut_down_; }

 private:
  void on_udp(std::span<const std::uint8_t> d, const Udp::endpoint& from);
  void on_relay(std::span<const std::uint8_t> d, const EndpointId& source, const RelayUrl& url);
  void on_datagram(std::span<const std::uint8_t> d, const std::optional<Udp::endpoint>& from,
                   const EndpointId* source, const RelayUrl* url);
  void on_batch_end();
  void on_relay_room();

  EndpointConfig config_;
  SecretKey key_;
  QuicSettings settings_;
  std::shared_ptr<TlsCredentials> creds_;
  asio::io_context io_;
  asio::strand<asio::io_context::executor_type> strand_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  std::vector<std::thread> threads_;
  std::unique_ptr<Paths> paths_;  // strand only, after start()
  std::optional<Udp::endpoint> local_udp_;

  // Strand only.
  std::unordered_map<std::string, std::weak_ptr<ConnRecord>> by_cid_;
  std::map<ConnRecord*, std::shared_ptr<ConnRecord>> records_;
  std::vector<std::weak_ptr<ConnRecord>> dirty_;  // read this batch, to flush at its end
  std::vector<std::weak_ptr<ConnRecord>> waiting_for_room_;
  std::size_t handshaking_ = 0;
  bool shut_down_ = false;  // close() has run on the strand: nothing new starts

  // Guarded by mu_.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Connection>> accepted_;
  std::optional<RelayUrl> home_;
  bool closed_ = false;
  std::once_flag close_once_;
};

namespace {

// One connection on the strand: the QUIC state, its route, its timer, and the state it shares
// with the caller's handles.
class ConnRecord final : public QuicEvents, public std::enable_shared_from_this<ConnRecord> {
 public:
  ConnRecord(std::shared_ptr<EndpointCore> core, std::shared_ptr<ConnShared> shared, Route route)
      : core_(std::move(core)),
        shared_(std::move(shared)),
        route_(std::move(route)),
        timer_(core_->strand()) {}

  std::shared_ptr<EndpointCore> core_;  // first: the io_context outlives the timer
  std::shared_ptr<ConnShared> shared_;
  Route route_;
  asio::steady_timer timer_;
  std::unique_ptr<QuicConnection> quic_;
  std::shared_ptr<ConnLink> link_;
  bool handshake_seen_ = false;  // the handshake-done event is waiting to be handled
  bool established_ = false;
  bool handshaking_ = false;  // counted in the endpoint's connections in their handshake
  bool closing_ = false;      // on_closed has run
  bool finished_ = false;     // gone from the endpoint's tables
  std::deque<std::shared_ptr<OpenRequest>> opens_;
  std::optional<QuicTime> armed_;
  std::vector<std::int64_t> checks_;
  std::uint64_t late_credit_ = 0;  // bytes that arrived for stopped streams
  bool wake_pending_ = false;      // the connection's shared state changed in this turn
  std::vector<std::shared_ptr<StreamState>> woken_;  // streams that changed in this turn

  PacketSink sink() {
    return [this](std::span<const std::uint8_t> d, std::size_t segment) {
      core_->paths().send(route_, d, segment);
    };
  }

  // One datagram; `from` for UDP, `source` and `url` for a relay.
  void receive(std::span<const std::uint8_t> d, const std::optional<Udp::endpoint>& from,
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
    if (r.authenticated) {
      if (from) {
        route_.validated = *from;
      } else if (url != nullptr && source != nullptr) {
        route_.relay = *url;
        route_.peer = *source;
      }
    }
  }

  // What every turn ends with: the handshake's outcome, queued work, the packets due, the timer.
  void settle() {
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
      asio::post(core_->strand(), [w = weak_from_this()] {
        if (auto self = w.lock()) self->settle();
      });
    }
    arm_timer();
  }

  // The handles wait on one condition; the events of a turn only mark it, and it is signalled
  // once here, since a wake-up per packet costs a system call each.
  void wake_handles() {
    if (std::exchange(wake_pending_, false)) shared_->cv.notify_all();
    for (const auto& st : woken_) st->cv.notify_all();
    woken_.clear();
  }

  // Marks `st` for waking at the end of the turn.
  void touch(const std::shared_ptr<StreamState>& st) {
    if (woken_.empty() || woken_.back() != st) woken_.push_back(st);
  }

  void arm_timer(QuicTime not_before = 0) {
    auto at = quic_->expiry();
    if (at) at = std::max(*at, not_before);
    // A timer that fires early only finds nothing due, so a later expiry keeps the armed one:
    // re-arming on every turn would reprogram the kernel's timer per batch of packets.
    if (!at || (armed_ && *armed_ <= *at)) return;
    armed_ = at;
    timer_.expires_at(to_time_point(*at));
    timer_.async_wait([w = weak_from_this()](const asio::error_code& ec) {
      if (ec) return;
      auto self = w.lock();
      if (!self || self->finished_) return;
      self->armed_.reset();
      self->quic_->handle_expiry();
      self->settle();
    });
  }

  void on_established() {
    auto peer = quic_->peer_id();
    if (!peer) return;  // the verify step always records one; no id, no connection
    if (route_.peer && *route_.peer != *peer) {
      // The relay said one id, TLS proved another: nobody's connection.
      quic_->close(0, "relay source does not match the peer", sink());
      return;
    }
    route_.peer = *peer;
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

  void end_handshake() {
    if (handshaking_) core_->count_handshake(-1);
    handshaking_ = false;
  }

  void on_closed() {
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
    timer_.async_wait([self](const asio::error_code&) { self->finish(); });
  }

  void finish() {
    if (finished_) return;
    finished_ = true;
    end_handshake();
    timer_.cancel();
    for (const auto& cid : quic_->source_ids()) core_->unroute_cid(cid);
    core_->forget(shared_from_this());
  }

  void serve_opens() {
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
      }
      shared_->cv.notify_all();
      opens_.pop_front();
    }
  }

  // Gives a finished incoming stream's credit back and drops streams nobody needs any more.
  void check(std::int64_t id) {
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
        }
      }
    }
    if (grant && !quic_->close_reason()) quic_->grant_stream();
  }

  void drain() {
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

  // QuicEvents. They run inside the connection's calls: they only record, `settle` acts.
  void on_handshake_done() override { handshake_seen_ = true; }
  void on_stream_opened(std::int64_t id) override {
    {
      std::scoped_lock lock(shared_->mu);
      auto st = std::make_shared<StreamState>();
      st->remote = true;
      shared_->streams[id] = std::move(st);
      shared_->incoming.push_back(id);
    }
    wake_pending_ = true;
  }
  void on_stream_data(std::int64_t id, std::span<const std::uint8_t> data, bool fin) override {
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
  void on_stream_reset(std::int64_t id, std::uint64_t code) override {
    update(id, [&](StreamState& st) {
      if (!st.reset) st.reset = code;
    });
  }
  void on_stop_sending(std::int64_t id, std::uint64_t code) override {
    update(id, [&](StreamState& st) {
      if (!st.stopped && !st.all_acked && !st.reset_local) st.stopped = code;
    });
    checks_.push_back(id);
  }
  void on_acked(std::int64_t id, std::uint64_t bytes, bool all_done) override {
    update(id, [&](StreamState& st) {
      st.unacked -= std::min(st.unacked, bytes);
      if (all_done) st.all_acked = true;
    });
  }
  void on_stream_closed(std::int64_t id, std::optional<std::uint64_t> code) override {
    update(id, [&](StreamState& st) {
      st.quic_closed = true;
      if (!code && st.finished) st.all_acked = true;
      if (code && !st.finished && !st.reset_local && !st.stopped) st.stopped = code;
    });
    checks_.push_back(id);
  }
  void on_stream_credit() override {}  // `settle` serves the waiting opens after every turn
  void on_cid_added(std::span<const std::uint8_t> cid) override {
    core_->route_cid(cid, shared_from_this());
  }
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
  void drain() override {
    asio::post(core_->strand(), [w = rec_] {
      if (auto r = w.lock()) r->drain();
    });
  }
  void open(std::shared_ptr<OpenRequest> request) override {
    asio::post(core_->strand(), [w = rec_, request = std::move(request)] {
      if (auto r = w.lock()) {
        r->opens_.push_back(request);
        r->settle();
      }
    });
  }
  void close(std::uint64_t code, std::string reason) override {
    asio::post(core_->strand(), [w = rec_, code, reason = std::move(reason)] {
      auto r = w.lock();
      if (!r || r->quic_->close_reason()) return;
      r->quic_->close(code, reason, r->sink());
      r->settle();
    });
  }

 private:
  std::shared_ptr<EndpointCore> core_;
  std::weak_ptr<ConnRecord> rec_;
};

std::vector<Udp::endpoint> interface_addresses(std::uint16_t port) {
  std::vector<Udp::endpoint> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    out.emplace_back(asio::ip::address_v4(ntohl(in->sin_addr.s_addr)), port);
  }
  freeifaddrs(list);
  return out;
}

}  // namespace

EndpointCore::EndpointCore(EndpointConfig config)
    : config_(std::move(config)), key_(config_.key.clone()), strand_(asio::make_strand(io_)) {
  settings_.max_incoming_bidi_streams = config_.serve.max_incoming_bidi_streams;
}

EndpointCore::~EndpointCore() { close(); }

std::expected<void, Error> EndpointCore::start() {
  auto creds = TlsCredentials::create(key_);
  if (!creds) return std::unexpected(creds.error());
  creds_ = std::move(*creds);

  PathsOptions options;
  options.key = &key_;
  if (config_.direct) {
    options.bind_addr = config_.bind_addr.value_or(Udp::endpoint(asio::ip::address_v4::any(), 0));
  }
  options.relays = effective_relays(config_.relays);
  options.secret = config_.relays.secret;
  PathsCallbacks cb;
  std::weak_ptr<EndpointCore> weak = weak_from_this();
  cb.on_udp = [this](std::span<const std::uint8_t> d, const Udp::endpoint& from) {
    on_udp(d, from);
  };
  cb.on_relay = [this](std::span<const std::uint8_t> d, const EndpointId& source,
                       const RelayUrl& url) { on_relay(d, source, url); };
  cb.on_batch_end = [this] { on_batch_end(); };
  cb.on_relay_room = [this] { on_relay_room(); };
  cb.on_relay_state = [this] {
    auto home = paths_ ? paths_->home_relay() : std::nullopt;
    {
      std::scoped_lock lock(mu_);
      home_ = std::move(home);
    }
    cv_.notify_all();
  };
  // Paths binds on the caller's thread, before any network thread runs, so that a bind error
  // comes back from bind() itself.
  auto paths = Paths::open(strand_, std::move(options), std::move(cb));
  if (!paths) return std::unexpected(paths.error());
  paths_ = std::move(*paths);
  local_udp_ = paths_->local_udp();

  work_.emplace(io_.get_executor());
  for (std::size_t i = 0; i < std::max<std::size_t>(1, config_.threads); ++i) {
    threads_.emplace_back([this] {
      korvo_client::thread_name::set_current(config_.thread_name);
      io_.run();
    });
  }
  return {};
}

void EndpointCore::close() {
  std::call_once(close_once_, [this] {
    {
      std::scoped_lock lock(mu_);
      closed_ = true;
    }
    cv_.notify_all();
    bool on_own_thread = false;
    for (const auto& t : threads_) on_own_thread |= t.get_id() == std::this_thread::get_id();
    auto shut = [this] {
      shut_down_ = true;
      for (auto& [ptr, rec] : std::map(records_)) {
        {
          std::scoped_lock lock(rec->shared_->mu);
          if (!rec->shared_->closed) {
            rec->shared_->closed = CloseReason{CloseReason::Origin::EndpointClosed, 0, {}};
          }
          if (!rec->established_ && !rec->shared_->failure) {
            rec->shared_->failure = Error(Error::Closed{*rec->shared_->closed});
          }
        }
        rec->shared_->wake_all();
        if (!rec->quic_->close_reason()) rec->quic_->close(0, "endpoint closed", rec->sink());
        rec->finished_ = true;
        rec->timer_.cancel();
      }
      records_.clear();
      by_cid_.clear();
      if (paths_) paths_->close();
    };
    if (threads_.empty()) {
      shut();
      return;
    }
    if (on_own_thread) {
      shut();
    } else {
      std::promise<void> done;
      asio::post(strand_, [&] {
        shut();
        done.set_value();
      });
      done.get_future().wait();
    }
    work_.reset();
    io_.stop();
    for (auto& t : threads_) {
      if (t.get_id() == std::this_thread::get_id()) {
        t.detach();
      } else {
        t.join();
      }
    }
    threads_.clear();
    if (!on_own_thread) {
      // Run what was still queued (cancelled timers, late posts): each finds the endpoint shut
      // and lets go of what it holds, so no connection keeps the endpoint alive.
      io_.restart();
      io_.poll();
    }
  });
}

EndpointAddr EndpointCore::addr() const {
  EndpointAddr a{key_.public_id(), std::nullopt, {}};
  {
    std::scoped_lock lock(mu_);
    a.relay = home_;
  }
  if (local_udp_) {
    if (local_udp_->address().is_unspecified()) {
      a.direct = interface_addresses(local_udp_->port());
    } else {
      a.direct.push_back(*local_udp_);
    }
  }
  return a;
}

std::expected<void, Error> EndpointCore::wait_home_relay(Deadline deadline) {
  if (effective_relays(config_.relays).empty()) return {};
  std::unique_lock lock(mu_);
  auto ready = [&] { return home_.has_value() || closed_; };
  if (deadline) {
    cv_.wait_until(lock, *deadline, ready);
  } else {
    cv_.wait(lock, ready);
  }
  if (home_) return {};
  if (closed_) return std::unexpected(Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}});
  return std::unexpected(Error::TimedOut{"waiting for a home relay"});
}

std::expected<std::shared_ptr<Connection>, Error> EndpointCore::connect(const EndpointAddr& addr,
                                                                        std::string_view alpn,
                                                                        Deadline deadline) {
  if (!addr.id.is_valid()) return std::unexpected(Error::invalid("invalid endpoint id"));
  {
    std::scoped_lock lock(mu_);
    if (closed_) {
      return std::unexpected(Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}});
    }
  }
  auto shared = std::make_shared<ConnShared>();
  Route route;
  route.peer = addr.id;
  route.relay = addr.relay;
  if (config_.direct) route.candidates = addr.direct;
  if (route.candidates.empty() && !route.relay) {
    return std::unexpected(Error::invalid("the address has neither a relay nor a direct address"));
  }
  auto self = shared_from_this();
  using Made = std::expected<std::shared_ptr<ConnLink>, Error>;
  auto made = std::make_shared<std::promise<Made>>();
  auto future = made->get_future();
  asio::post(strand_, [self, shared, route, made, id = addr.id, alpn = std::string(alpn)] {
    if (self->shut_down_) {
      made->set_value(std::unexpected(Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}}));
      return;
    }
    auto rec = std::make_shared<ConnRecord>(self, shared, route);
    auto quic = QuicConnection::client(self->creds_, id, alpn, *rec, self->settings_);
    if (!quic) {
      made->set_value(std::unexpected(quic.error()));
      return;
    }
    rec->quic_ = std::move(*quic);
    rec->link_ = std::make_shared<Link>(self, rec);
    self->records_[rec.get()] = rec;
    for (const auto& cid : rec->quic_->source_ids()) self->route_cid(cid, rec);
    made->set_value(rec->link_);
    rec->settle();
  });
  // The strand answers at once; only an endpoint closing meanwhile can keep it from answering.
  while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    std::scoped_lock lock(mu_);
    if (closed_) {
      return std::unexpected(Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}});
    }
  }
  auto made_link = future.get();
  if (!made_link) return std::unexpected(made_link.error());
  std::shared_ptr<ConnLink> link = *made_link;

  std::unique_lock lock(shared->mu);
  auto ready = [&] { return shared->established || shared->failure.has_value(); };
  bool in_time = deadline ? shared->cv.wait_until(lock, *deadline, ready)
                          : (shared->cv.wait(lock, ready), true);
  if (shared->established) {
    lock.unlock();
    return make_connection(shared, link);
  }
  if (shared->failure) return std::unexpected(*shared->failure);
  (void)in_time;
  lock.unlock();
  link->close(0, "connect timed out");
  return std::unexpected(Error::TimedOut{"connecting"});
}

std::expected<std::shared_ptr<Connection>, Error> EndpointCore::accept(Deadline deadline) {
  std::unique_lock lock(mu_);
  auto ready = [&] { return !accepted_.empty() || closed_; };
  if (deadline) {
    cv_.wait_until(lock, *deadline, ready);
  } else {
    cv_.wait(lock, ready);
  }
  if (closed_) return std::unexpected(Error::Closed{{CloseReason::Origin::EndpointClosed, 0, {}}});
  if (accepted_.empty()) return std::unexpected(Error::TimedOut{"accepting a connection"});
  auto conn = std::move(accepted_.front());
  accepted_.pop_front();
  return conn;
}

bool EndpointCore::accept_queue_full() const {
  std::scoped_lock lock(mu_);
  return accepted_.size() >= config_.accept_queue;
}

void EndpointCore::admitted(std::shared_ptr<Connection> conn) {
  {
    std::scoped_lock lock(mu_);
    accepted_.push_back(std::move(conn));
  }
  cv_.notify_all();
}

void EndpointCore::route_cid(std::span<const std::uint8_t> cid,
                             const std::shared_ptr<ConnRecord>& rec) {
  by_cid_[cid_key(cid)] = rec;
}

void EndpointCore::unroute_cid(std::span<const std::uint8_t> cid) { by_cid_.erase(cid_key(cid)); }

void EndpointCore::forget(const std::shared_ptr<ConnRecord>& rec) {
  // The client's first destination id, which we never handed out, may still point here.
  std::erase_if(by_cid_, [&](const auto& kv) { return kv.second.lock() == rec; });
  records_.erase(rec.get());
}

void EndpointCore::on_udp(std::span<const std::uint8_t> d, const Udp::endpoint& from) {
  on_datagram(d, from, nullptr, nullptr);
}

void EndpointCore::on_relay(std::span<const std::uint8_t> d, const EndpointId& source,
                            const RelayUrl& url) {
  on_datagram(d, std::nullopt, &source, &url);
}

void EndpointCore::on_datagram(std::span<const std::uint8_t> d,
                               const std::optional<Udp::endpoint>& from, const EndpointId* source,
                               const RelayUrl* url) {
  if (shut_down_) return;
  auto ids = decode_packet_ids(d);
  if (!ids) return;
  std::shared_ptr<ConnRecord> rec;
  if (auto it = by_cid_.find(cid_key(ids->dcid)); it != by_cid_.end()) rec = it->second.lock();
  if (!rec) {
    if (!ids->long_header || !is_connection_initial(d) || handshaking_ >= kMaxHandshaking) return;
    Route route;
    if (from) route.candidates.push_back(*from);
    if (source != nullptr && url != nullptr) {
      route.peer = *source;
      route.relay = *url;
    }
    auto shared = std::make_shared<ConnShared>();
    rec = std::make_shared<ConnRecord>(shared_from_this(), shared, std::move(route));
    auto quic = QuicConnection::server(creds_, config_.serve.alpns, d, *rec, settings_);
    if (!quic) return;
    rec->quic_ = std::move(*quic);
    rec->link_ = std::make_shared<Link>(shared_from_this(), rec);
    records_[rec.get()] = rec;
    ++handshaking_;
    rec->handshaking_ = true;
    route_cid(ids->dcid, rec);
    for (const auto& cid : rec->quic_->source_ids()) route_cid(cid, rec);
  }
  rec->receive(d, from, source, url);
  dirty_.push_back(rec);
}

void EndpointCore::wait_for_room(const std::shared_ptr<ConnRecord>& rec) {
  for (const auto& w : waiting_for_room_) {
    if (w.lock() == rec) return;
  }
  waiting_for_room_.push_back(rec);
}

void EndpointCore::on_relay_room() {
  for (const auto& w : std::exchange(waiting_for_room_, {})) {
    if (auto rec = w.lock(); rec && !rec->finished_) rec->settle();
  }
}

void EndpointCore::on_batch_end() {
  auto dirty = std::exchange(dirty_, {});
  std::vector<const ConnRecord*> settled;
  for (const auto& w : dirty) {
    auto rec = w.lock();
    if (!rec || rec->finished_) continue;
    // Several datagrams of one connection in a batch: settle it once.
    if (std::find(settled.begin(), settled.end(), rec.get()) != settled.end()) continue;
    settled.push_back(rec.get());
    rec->settle();
  }
}

}  // namespace internal

Endpoint::Endpoint(std::shared_ptr<internal::EndpointCore> core) : core_(std::move(core)) {}

Endpoint::~Endpoint() { core_->close(); }

std::expected<std::shared_ptr<Endpoint>, Error> Endpoint::bind(EndpointConfig config) {
  auto core = std::make_shared<internal::EndpointCore>(std::move(config));
  if (auto ok = core->start(); !ok) {
    core->close();
    return std::unexpected(ok.error());
  }
  return std::shared_ptr<Endpoint>(new Endpoint(std::move(core)));
}

const EndpointId& Endpoint::id() const { return core_->id(); }
EndpointAddr Endpoint::addr() const { return core_->addr(); }
std::string Endpoint::ticket() const { return to_ticket(core_->addr()); }
std::optional<asio::ip::udp::endpoint> Endpoint::local_udp() const { return core_->local_udp(); }
std::expected<void, Error> Endpoint::wait_home_relay(Deadline deadline) {
  return core_->wait_home_relay(deadline);
}
std::expected<std::shared_ptr<Connection>, Error> Endpoint::connect(const EndpointAddr& addr,
                                                                    std::string_view alpn,
                                                                    Deadline deadline) {
  return core_->connect(addr, alpn, deadline);
}
std::expected<std::shared_ptr<Connection>, Error> Endpoint::accept(Deadline deadline) {
  return core_->accept(deadline);
}
void Endpoint::close() { core_->close(); }

}  // namespace korvo_p2p
