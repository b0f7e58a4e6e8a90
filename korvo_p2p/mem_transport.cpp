// korvo_p2p/mem_transport.cpp — the in-process transport. One mutex and one condition variable
// per connection guard every stream of it, so that a close wakes each waiter on that connection
// at once; endpoints have their own mutex for the accept queue. The endpoint mutex is taken
// before a connection's mutex, never the other way round.
#include "korvo_p2p/mem_transport.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace korvo_p2p {
namespace {

using Origin = CloseReason::Origin;

// Side 0 dialled the connection, side 1 accepted it.
using Side = int;
constexpr Side other(Side s) { return 1 - s; }

// One direction of a stream.
struct MemPipe {
  std::deque<std::uint8_t> bytes;
  bool finished = false;               // the writer finished
  bool end_read = false;               // the reader saw the end
  std::optional<std::uint64_t> reset;  // the writer abandoned it
  std::optional<std::uint64_t> stop;   // the reader abandoned it

  bool done() const { return end_read || reset || stop; }
  bool abandoned() const { return reset || stop; }
};

struct MemStream {
  explicit MemStream(Side opener) : opener(opener) {}
  const Side opener;
  MemPipe pipe[2];  // pipe[s] carries the bytes side s writes
  bool holds_slot = true;
};

template <class Pred>
bool wait_for(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Deadline deadline,
              Pred pred) {
  if (!deadline) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_until(lock, *deadline, pred);
}

struct MemConn {
  MemConn(EndpointId dialer, EndpointId acceptor, std::string alpn, std::uint32_t dialer_limit,
          std::uint32_t acceptor_limit, std::size_t window)
      : ids{dialer, acceptor},
        alpn(std::move(alpn)),
        limit{dialer_limit, acceptor_limit},
        window(std::max<std::size_t>(window, 1)) {}

  // Ends the connection from `side`; the first close wins and wakes every waiter.
  void close(Side side, Origin origin, std::uint64_t code, std::string_view text) {
    std::deque<std::shared_ptr<MemStream>> dropped[2];
    {
      std::scoped_lock lock(mu);
      if (reason[side]) return;
      reason[side] = CloseReason{origin, code, std::string(text)};
      // A peer learns only the application close; an endpoint's shutdown reaches it as code 0.
      reason[other(side)] = origin == Origin::Local
                                ? CloseReason{Origin::Peer, code, std::string(text)}
                                : CloseReason{Origin::Peer, 0, ""};
      dropped[0].swap(incoming[0]);
      dropped[1].swap(incoming[1]);
    }
    cv.notify_all();
  }

  // With mu held: gives the acceptor's slot back once both directions are done.
  void settle(MemStream& s) {
    if (s.holds_slot && s.pipe[0].done() && s.pipe[1].done()) {
      s.holds_slot = false;
      --open_incoming[other(s.opener)];
    }
  }

  std::mutex mu;
  std::condition_variable cv;
  const EndpointId ids[2];
  const std::string alpn;
  const std::uint32_t limit[2];  // concurrent incoming streams side s accepts
  const std::size_t window;
  std::optional<CloseReason> reason[2];                // guarded by mu
  std::deque<std::shared_ptr<MemStream>> incoming[2];  // guarded by mu: for side s to accept
  std::uint32_t open_incoming[2] = {0, 0};             // guarded by mu
};

// One side's hold on a connection: when the side's handle and all its streams are gone, the
// connection closes with code 0, as a QUIC connection does when its last handle drops.
struct MemAnchor {
  MemAnchor(std::shared_ptr<MemConn> conn, Side side) : conn(std::move(conn)), side(side) {}
  ~MemAnchor() { conn->close(side, Origin::Local, 0, ""); }
  MemAnchor(const MemAnchor&) = delete;
  MemAnchor& operator=(const MemAnchor&) = delete;

  const std::shared_ptr<MemConn> conn;
  const Side side;
};

Error closed_error(const MemConn& c, Side side) { return Error::Closed{*c.reason[side]}; }

class MemSend final : public SendStream {
 public:
  MemSend(std::shared_ptr<MemAnchor> anchor, std::shared_ptr<MemStream> stream)
      : anchor_(std::move(anchor)), stream_(std::move(stream)) {}

  // Dropped unfinished: the peer must not take a cut-off message for a whole one.
  ~MemSend() override { reset(0); }

  std::expected<void, Error> write_all(std::span<const std::uint8_t> bytes,
                                       Deadline deadline) override {
    MemConn& c = conn();
    MemPipe& p = pipe();
    std::unique_lock lock(c.mu);
    std::size_t off = 0;
    while (true) {
      if (c.reason[side()]) return std::unexpected(closed_error(c, side()));
      if (p.stop) return std::unexpected(Error::Reset{*p.stop});
      if (p.finished || p.reset)
        return std::unexpected(Error::invalid("write to a finished stream"));
      if (off == bytes.size()) return {};
      const std::size_t room = c.window - std::min(c.window, p.bytes.size());
      if (room == 0) {
        const bool woke = wait_for(c.cv, lock, deadline, [&] {
          return c.reason[side()] || p.abandoned() || p.bytes.size() < c.window;
        });
        if (!woke) return std::unexpected(Error::TimedOut{"writing to a stream"});
        continue;
      }
      const std::size_t n = std::min(room, bytes.size() - off);
      p.bytes.insert(p.bytes.end(), bytes.begin() + off, bytes.begin() + off + n);
      off += n;
      c.cv.notify_all();
    }
  }

  std::expected<void, Error> finish() override {
    MemConn& c = conn();
    MemPipe& p = pipe();
    {
      std::scoped_lock lock(c.mu);
      if (c.reason[side()]) return std::unexpected(closed_error(c, side()));
      if (p.stop) return std::unexpected(Error::Reset{*p.stop});
      if (p.finished || p.reset) return std::unexpected(Error::invalid("stream already finished"));
      p.finished = true;
    }
    c.cv.notify_all();
    return {};
  }

  std::expected<std::optional<std::uint64_t>, Error> stopped(Deadline deadline) override {
    MemConn& c = conn();
    MemPipe& p = pipe();
    std::unique_lock lock(c.mu);
    // Bytes in the pipe are in the peer's hands, so a finished side is fully acknowledged.
    const bool woke = wait_for(c.cv, lock, deadline,
                               [&] { return c.reason[side()] || p.stop || p.finished || p.reset; });
    if (!woke) return std::unexpected(Error::TimedOut{"waiting for a stream to stop"});
    if (p.stop) return *p.stop;
    if (c.reason[side()]) return std::unexpected(closed_error(c, side()));
    return std::nullopt;
  }

  void reset(std::uint64_t code) override {
    MemConn& c = conn();
    MemPipe& p = pipe();
    {
      std::scoped_lock lock(c.mu);
      // Finished bytes are already in the peer's hands (acknowledged), so a reset comes too late.
      if (p.finished || p.done()) return;
      p.reset = code;
      p.bytes.clear();
      c.settle(*stream_);
    }
    c.cv.notify_all();
  }

 private:
  MemConn& conn() const { return *anchor_->conn; }
  Side side() const { return anchor_->side; }
  MemPipe& pipe() const { return stream_->pipe[side()]; }

  const std::shared_ptr<MemAnchor> anchor_;  // first member: released last
  const std::shared_ptr<MemStream> stream_;
};

class MemRecv final : public RecvStream {
 public:
  MemRecv(std::shared_ptr<MemAnchor> anchor, std::shared_ptr<MemStream> stream)
      : anchor_(std::move(anchor)), stream_(std::move(stream)) {}

  ~MemRecv() override { stop(0); }

  std::expected<std::size_t, Error> read_some(std::span<std::uint8_t> out,
                                              Deadline deadline) override {
    if (out.empty()) return std::unexpected(Error::invalid("read into an empty buffer"));
    MemConn& c = conn();
    MemPipe& p = pipe();
    std::unique_lock lock(c.mu);
    if (auto ready = wait_readable(lock, deadline); !ready) return std::unexpected(ready.error());
    if (!p.bytes.empty()) {
      const std::size_t n = std::min(out.size(), p.bytes.size());
      std::copy_n(p.bytes.begin(), n, out.begin());
      p.bytes.erase(p.bytes.begin(), p.bytes.begin() + n);
      lock.unlock();
      c.cv.notify_all();
      return n;
    }
    p.end_read = true;
    c.settle(*stream_);
    lock.unlock();
    c.cv.notify_all();
    return 0;
  }

  std::expected<std::vector<std::uint8_t>, Error> read_to_end(std::size_t limit,
                                                              Deadline deadline) override {
    MemConn& c = conn();
    MemPipe& p = pipe();
    std::vector<std::uint8_t> all;
    std::unique_lock lock(c.mu);
    while (true) {
      if (auto ready = wait_readable(lock, deadline); !ready) return std::unexpected(ready.error());
      if (p.bytes.empty()) {
        p.end_read = true;
        c.settle(*stream_);
        lock.unlock();
        c.cv.notify_all();
        return all;
      }
      if (p.bytes.size() > limit - all.size()) {
        p.stop = 0;
        p.bytes.clear();
        c.settle(*stream_);
        lock.unlock();
        c.cv.notify_all();
        return std::unexpected(Error::TooLong{limit});
      }
      all.insert(all.end(), p.bytes.begin(), p.bytes.end());
      p.bytes.clear();
      c.cv.notify_all();
    }
  }

  void stop(std::uint64_t code) override {
    MemConn& c = conn();
    MemPipe& p = pipe();
    {
      std::scoped_lock lock(c.mu);
      if (p.done()) return;
      p.stop = code;
      p.bytes.clear();
      c.settle(*stream_);
    }
    c.cv.notify_all();
  }

 private:
  // Waits until bytes, the end, a reset or the connection's end is there; the error for the
  // last three, success when there are bytes to take or the end to report.
  std::expected<void, Error> wait_readable(std::unique_lock<std::mutex>& lock, Deadline deadline) {
    MemConn& c = conn();
    MemPipe& p = pipe();
    const bool woke = wait_for(c.cv, lock, deadline, [&] {
      return c.reason[side()] || p.abandoned() || !p.bytes.empty() || p.finished;
    });
    if (!woke) return std::unexpected(Error::TimedOut{"reading a stream"});
    if (c.reason[side()]) return std::unexpected(closed_error(c, side()));
    if (p.stop) return std::unexpected(Error::invalid("read from a stopped stream"));
    if (p.reset) return std::unexpected(Error::Reset{*p.reset});
    return {};
  }

  MemConn& conn() const { return *anchor_->conn; }
  Side side() const { return anchor_->side; }
  MemPipe& pipe() const { return stream_->pipe[other(side())]; }

  const std::shared_ptr<MemAnchor> anchor_;  // first member: released last
  const std::shared_ptr<MemStream> stream_;
};

BiStream halves(const std::shared_ptr<MemAnchor>& anchor, const std::shared_ptr<MemStream>& s) {
  return BiStream{std::make_unique<MemSend>(anchor, s), std::make_unique<MemRecv>(anchor, s)};
}

class MemConnection final : public Connection {
 public:
  explicit MemConnection(std::shared_ptr<MemAnchor> anchor) : anchor_(std::move(anchor)) {}

  const EndpointId& remote_id() const override { return conn().ids[other(side())]; }
  const std::string& alpn() const override { return conn().alpn; }

  std::expected<BiStream, Error> open_bi(Deadline deadline) override {
    MemConn& c = conn();
    const Side peer = other(side());
    auto s = std::make_shared<MemStream>(side());
    {
      std::unique_lock lock(c.mu);
      const bool woke = wait_for(c.cv, lock, deadline, [&] {
        return c.reason[side()] || c.open_incoming[peer] < c.limit[peer];
      });
      if (c.reason[side()]) return std::unexpected(closed_error(c, side()));
      if (!woke) return std::unexpected(Error::TimedOut{"opening a stream"});
      ++c.open_incoming[peer];
      c.incoming[peer].push_back(s);
    }
    c.cv.notify_all();
    return halves(anchor_, s);
  }

  std::expected<BiStream, Error> accept_bi(Deadline deadline) override {
    MemConn& c = conn();
    std::shared_ptr<MemStream> s;
    {
      std::unique_lock lock(c.mu);
      auto& queue = c.incoming[side()];
      const bool woke =
          wait_for(c.cv, lock, deadline, [&] { return c.reason[side()] || !queue.empty(); });
      if (c.reason[side()]) return std::unexpected(closed_error(c, side()));
      if (!woke) return std::unexpected(Error::TimedOut{"accepting a stream"});
      s = std::move(queue.front());
      queue.pop_front();
    }
    return halves(anchor_, s);
  }

  void close(std::uint64_t code, std::string_view reason) override {
    conn().close(side(), Origin::Local, code, reason);
  }

  std::optional<CloseReason> close_reason() const override {
    std::scoped_lock lock(conn().mu);
    return conn().reason[side()];
  }

  CloseReason closed() override {
    MemConn& c = conn();
    std::unique_lock lock(c.mu);
    c.cv.wait(lock, [&] { return c.reason[side()].has_value(); });
    return *c.reason[side()];
  }

 private:
  MemConn& conn() const { return *anchor_->conn; }
  Side side() const { return anchor_->side; }

  const std::shared_ptr<MemAnchor> anchor_;
};

}  // namespace

namespace internal {

struct MemEndpointCore {
  MemEndpointCore(EndpointId id, ServeOptions serve) : id(id), serve(std::move(serve)) {}

  // Adds a connection this endpoint takes part in, and for the accepting side queues its handle
  // for accept(); false once the endpoint is closed.
  bool track(const std::shared_ptr<MemConn>& conn, Side side,
             std::shared_ptr<Connection> to_accept = nullptr) {
    {
      std::scoped_lock lock(mu);
      if (closed) return false;
      std::erase_if(conns, [](const auto& e) { return e.first.expired(); });
      conns.emplace_back(conn, side);
      if (to_accept) pending.push_back(std::move(to_accept));
    }
    cv.notify_all();
    return true;
  }

  const EndpointId id;
  const ServeOptions serve;  // read without the lock: never changes after bind
  std::mutex mu;
  std::condition_variable cv;
  bool closed = false;                                         // guarded by mu
  std::deque<std::shared_ptr<Connection>> pending;             // guarded by mu
  std::vector<std::pair<std::weak_ptr<MemConn>, Side>> conns;  // guarded by mu
};

}  // namespace internal

std::shared_ptr<MemNetwork> MemNetwork::create(MemNetworkOptions options) {
  return std::shared_ptr<MemNetwork>(new MemNetwork(options));
}

std::shared_ptr<MemEndpoint> MemNetwork::bind(const SecretKey& key, ServeOptions serve) {
  auto core = std::make_shared<internal::MemEndpointCore>(key.public_id(), std::move(serve));
  {
    std::scoped_lock lock(mu_);
    bound_[core->id] = core;
  }
  return std::shared_ptr<MemEndpoint>(new MemEndpoint(shared_from_this(), std::move(core)));
}

std::shared_ptr<internal::MemEndpointCore> MemNetwork::find(const EndpointId& id) {
  std::scoped_lock lock(mu_);
  const auto it = bound_.find(id);
  if (it == bound_.end()) return nullptr;
  auto core = it->second.lock();
  if (!core) bound_.erase(it);
  return core;
}

void MemNetwork::unbind(const EndpointId& id, const internal::MemEndpointCore* core) {
  std::scoped_lock lock(mu_);
  const auto it = bound_.find(id);
  if (it == bound_.end()) return;
  const auto current = it->second.lock();
  if (!current || current.get() == core) bound_.erase(it);
}

MemEndpoint::~MemEndpoint() { close(); }

const EndpointId& MemEndpoint::id() const { return core_->id; }

EndpointAddr MemEndpoint::addr() const { return EndpointAddr{core_->id, std::nullopt, {}}; }

std::expected<std::shared_ptr<Connection>, Error> MemEndpoint::connect(const EndpointAddr& addr,
                                                                       std::string_view alpn,
                                                                       Deadline) {
  {
    std::scoped_lock lock(core_->mu);
    if (core_->closed) return std::unexpected(Error::Closed{{Origin::EndpointClosed, 0, ""}});
  }
  const auto unreachable = [&] {
    return Error::Handshake{fmt::format("no endpoint holds id {}", addr.id.to_string())};
  };
  auto target = network_->find(addr.id);
  if (!target) return std::unexpected(unreachable());
  const auto& offered = target->serve.alpns;
  if (std::find(offered.begin(), offered.end(), alpn) == offered.end())
    return std::unexpected(
        Error::Handshake{fmt::format("the peer does not serve ALPN \"{}\"", alpn)});

  auto conn = std::make_shared<MemConn>(
      core_->id, target->id, std::string(alpn), core_->serve.max_incoming_bidi_streams,
      target->serve.max_incoming_bidi_streams, network_->options().stream_window);
  auto mine = std::make_shared<MemConnection>(std::make_shared<MemAnchor>(conn, 0));
  auto theirs = std::make_shared<MemConnection>(std::make_shared<MemAnchor>(conn, 1));
  if (!core_->track(conn, 0))
    return std::unexpected(Error::Closed{{Origin::EndpointClosed, 0, ""}});

  // Admission runs after the "handshake" and before the peer can accept the connection.
  if (target->serve.admission) {
    const Admission verdict = target->serve.admission(core_->id, alpn);
    if (!verdict.accept) {
      conn->close(1, Origin::Local, verdict.code, verdict.reason);
      return mine;
    }
  }
  if (!target->track(conn, 1, std::move(theirs))) return std::unexpected(unreachable());
  return mine;
}

std::expected<std::shared_ptr<Connection>, Error> MemEndpoint::accept(Deadline deadline) {
  std::shared_ptr<Connection> next;
  {
    std::unique_lock lock(core_->mu);
    const bool woke = wait_for(core_->cv, lock, deadline,
                               [&] { return core_->closed || !core_->pending.empty(); });
    if (core_->closed) return std::unexpected(Error::Closed{{Origin::EndpointClosed, 0, ""}});
    if (!woke) return std::unexpected(Error::TimedOut{"accepting a connection"});
    next = std::move(core_->pending.front());
    core_->pending.pop_front();
  }
  return next;
}

void MemEndpoint::close() {
  std::deque<std::shared_ptr<Connection>> pending;
  std::vector<std::pair<std::weak_ptr<MemConn>, Side>> conns;
  {
    std::scoped_lock lock(core_->mu);
    if (core_->closed) return;
    core_->closed = true;
    pending.swap(core_->pending);
    conns.swap(core_->conns);
  }
  core_->cv.notify_all();
  network_->unbind(core_->id, core_.get());
  for (const auto& [weak, side] : conns) {
    if (auto conn = weak.lock()) conn->close(side, Origin::EndpointClosed, 0, "");
  }
  // `pending` drops here, outside every lock: the connections in it are closed already.
}

}  // namespace korvo_p2p
