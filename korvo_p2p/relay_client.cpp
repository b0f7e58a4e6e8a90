// korvo_p2p/relay_client.cpp — the client side of korvo-relay/1 on Asio coroutines. One link at
// a time: resolve, connect, TLS when the URL asks for it, the HTTP upgrade, the login, then a
// reader, a writer and a pinger until the link drops; then a back-off wait and the next link.
// Everything but the public entry points runs on the caller's strand.
#include "korvo_p2p/relay_client.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "korvo_p2p/internal/relay_io.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using internal::kNoThrow;
using internal::kReadSize;
using internal::kWriteBatch;

// Lookups waiting for an answer on one link; more are answered "absent" at once rather than
// kept without bound.
constexpr std::size_t kMaxPendingLookups = 1024;

// A relay's refusal reason is the peer's text: printable ASCII only in our error texts.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 200)) out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  return out;
}

// The owner of one GnuTLS client session and its credentials.
class TlsSession {
 public:
  TlsSession() = default;
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;
  ~TlsSession() {
    if (session_) gnutls_deinit(session_);
    if (cred_) gnutls_certificate_free_credentials(cred_);
  }

  // Sets up a session on `fd` that checks the server's chain against the system trust store
  // and its name against `host`. An error text on failure.
  std::optional<std::string> init(int fd, const std::string& host, bool host_is_address) {
    int rc = gnutls_certificate_allocate_credentials(&cred_);
    if (rc < 0) return gnutls_strerror(rc);
    rc = gnutls_certificate_set_x509_system_trust(cred_);
    if (rc < 0) return fmt::format("no system trust store: {}", gnutls_strerror(rc));
    rc = gnutls_init(&session_, GNUTLS_CLIENT | GNUTLS_NONBLOCK);
    if (rc < 0) return gnutls_strerror(rc);
    if (!host_is_address) {
      gnutls_server_name_set(session_, GNUTLS_NAME_DNS, host.data(), host.size());
    }
    if ((rc = gnutls_set_default_priority(session_)) < 0) return gnutls_strerror(rc);
    rc = gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, cred_);
    if (rc < 0) return gnutls_strerror(rc);
    gnutls_session_set_verify_cert(session_, host.c_str(), 0);
    fd_ = fd;
    gnutls_transport_set_ptr(session_, this);
    // Our own push and pull: send() must not raise SIGPIPE when the relay has gone.
    gnutls_transport_set_push_function(
        session_, [](gnutls_transport_ptr_t p, const void* d, std::size_t n) -> ssize_t {
          return ::send(static_cast<TlsSession*>(p)->fd_, d, n, MSG_NOSIGNAL);
        });
    gnutls_transport_set_pull_function(
        session_, [](gnutls_transport_ptr_t p, void* d, std::size_t n) -> ssize_t {
          return ::recv(static_cast<TlsSession*>(p)->fd_, d, n, 0);
        });
    return std::nullopt;
  }

  gnutls_session_t get() const { return session_; }

  // The reason a failed handshake gives, with the certificate check's own words.
  std::string handshake_error(int rc) const {
    if (rc == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) {
      const unsigned status = gnutls_session_get_verify_cert_status(session_);
      gnutls_datum_t text{};
      if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) == 0) {
        std::string out(reinterpret_cast<const char*>(text.data), text.size);
        gnutls_free(text.data);
        return fmt::format("certificate check failed: {}", out);
      }
    }
    return gnutls_strerror(rc);
  }

 private:
  gnutls_certificate_credentials_t cred_ = nullptr;
  gnutls_session_t session_ = nullptr;
  int fd_ = -1;
};

}  // namespace

struct RelayClient::Impl : std::enable_shared_from_this<Impl> {
  // One connection attempt and, once welcomed, the live link.
  struct Link {
    explicit Link(const asio::any_io_executor& ex) : sock(ex), wake(ex), ticker(ex) {}
    tcp::socket sock;
    std::unique_ptr<TlsSession> tls;
    asio::steady_timer wake;    // cancelled to wake the writer
    asio::steady_timer ticker;  // handshake deadline, pings and the silence check
    std::deque<std::vector<std::uint8_t>> control;  // login, pongs, lookups: before datagrams
    proto::FrameReader reader;
    Clock::time_point last_heard = Clock::now();
    bool welcomed = false;
    bool closed = false;
    std::string error;  // why it closed

    void close(std::string why) {
      if (closed) return;
      closed = true;
      error = std::move(why);
      std::error_code ignored;
      sock.shutdown(tcp::socket::shutdown_both, ignored);
      sock.close(ignored);
      wake.cancel();
      ticker.cancel();
    }
  };

  Impl(asio::any_io_executor ex, RelayUrl u, SecretKey k, std::optional<std::string> s,
       RelayClientCallbacks c, RelayClientTiming t)
      : strand(std::move(ex)),
        url(std::move(u)),
        key(std::move(k)),
        secret(std::move(s)),
        callbacks(std::move(c)),
        timing(t),
        backoff_timer(strand) {}

  asio::any_io_executor strand;
  const RelayUrl url;
  const SecretKey key;
  const std::optional<std::string> secret;
  const RelayClientCallbacks callbacks;
  const RelayClientTiming timing;
  std::atomic<bool> is_connected{false};
  std::atomic<bool> stopped{false};

  // Datagrams waiting for the link, as encoded Send frames back to back. Guarded by out_mu.
  mutable std::mutex out_mu;
  std::vector<std::uint8_t> outgoing;
  std::size_t outgoing_frames = 0;
  bool writer_idle = false;          // the writer sleeps: the next datagram must wake it
  mutable bool room_wanted = false;  // room() said 0: tell on_room when there is room again

  // Strand only from here on.
  asio::steady_timer backoff_timer;
  std::shared_ptr<Link> link;
  std::optional<asio::ip::udp::endpoint> connected_to;  // the current link's relay address
  std::multimap<EndpointId, std::function<void(bool)>> lookups;

  // Drops the oldest queued datagram. Called with out_mu held.
  void drop_oldest_datagram() {
    if (outgoing.size() < proto::kHeaderSize) return;
    const std::size_t len = (std::size_t{outgoing[1]} << 24) | (std::size_t{outgoing[2]} << 16) |
                            (std::size_t{outgoing[3]} << 8) | std::size_t{outgoing[4]};
    const std::size_t whole = std::min(outgoing.size(), proto::kHeaderSize + len);
    outgoing.erase(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(whole));
    --outgoing_frames;
  }

  // Moves the queued datagrams behind `batch` (swapping buffers when `batch` is empty, so that
  // neither side allocates). False when none waits; then the writer is marked idle when
  // `idle_if_none`. Strand.
  bool take_datagrams(std::vector<std::uint8_t>& batch, bool idle_if_none, bool& room_freed) {
    std::scoped_lock lock(out_mu);
    if (outgoing_frames == 0) {
      if (idle_if_none) writer_idle = true;
      return false;
    }
    if (batch.empty()) {
      std::swap(batch, outgoing);
    } else {
      batch.insert(batch.end(), outgoing.begin(), outgoing.end());
    }
    outgoing.clear();
    outgoing_frames = 0;
    room_freed = std::exchange(room_wanted, false);
    return true;
  }

  // --- I/O on the link, plain or TLS ---

  asio::awaitable<std::expected<std::size_t, std::string>> read_some(Link& l,
                                                                     std::span<std::uint8_t> out) {
    if (!l.tls) {
      auto [ec, n] =
          co_await l.sock.async_read_some(asio::buffer(out.data(), out.size()), kNoThrow);
      if (ec)
        co_return std::unexpected(ec == asio::error::eof ? "the relay closed the link"
                                                         : ec.message());
      co_return n;
    }
    while (true) {
      const auto rc = gnutls_record_recv(l.tls->get(), out.data(), out.size());
      if (rc > 0) co_return static_cast<std::size_t>(rc);
      if (rc == 0) co_return std::unexpected("the relay closed the link");
      if (rc != GNUTLS_E_AGAIN && rc != GNUTLS_E_INTERRUPTED) {
        co_return std::unexpected(gnutls_strerror(static_cast<int>(rc)));
      }
      auto [ec] = co_await l.sock.async_wait(tcp::socket::wait_read, kNoThrow);
      if (ec) co_return std::unexpected(ec.message());
    }
  }

  asio::awaitable<std::optional<std::string>> write_all(Link& l,
                                                        std::span<const std::uint8_t> bytes) {
    if (!l.tls) {
      auto [ec, n] =
          co_await asio::async_write(l.sock, asio::buffer(bytes.data(), bytes.size()), kNoThrow);
      if (ec) co_return ec.message();
      co_return std::nullopt;
    }
    while (!bytes.empty()) {
      const auto rc = gnutls_record_send(l.tls->get(), bytes.data(), bytes.size());
      if (rc > 0) {
        bytes = bytes.subspan(static_cast<std::size_t>(rc));
        continue;
      }
      if (rc != GNUTLS_E_AGAIN && rc != GNUTLS_E_INTERRUPTED) {
        co_return gnutls_strerror(static_cast<int>(rc));
      }
      // GnuTLS wants the same call repeated once the socket can take more.
      auto [ec] = co_await l.sock.async_wait(tcp::socket::wait_write, kNoThrow);
      if (ec) co_return ec.message();
    }
    co_return std::nullopt;
  }

  asio::awaitable<std::optional<std::string>> tls_handshake(Link& l) {
    l.tls = std::make_unique<TlsSession>();
    std::error_code ec;
    l.sock.native_non_blocking(true, ec);
    if (ec) co_return ec.message();
    std::error_code addr_ec;
    asio::ip::make_address(url.host(), addr_ec);
    if (auto err = l.tls->init(l.sock.native_handle(), url.host(), !addr_ec)) co_return err;
    while (true) {
      const int rc = gnutls_handshake(l.tls->get());
      if (rc == GNUTLS_E_SUCCESS) co_return std::nullopt;
      if (rc != GNUTLS_E_AGAIN && rc != GNUTLS_E_INTERRUPTED) {
        co_return fmt::format("TLS: {}", l.tls->handshake_error(rc));
      }
      const auto dir = gnutls_record_get_direction(l.tls->get()) == 1 ? tcp::socket::wait_write
                                                                      : tcp::socket::wait_read;
      auto [wait_ec] = co_await l.sock.async_wait(dir, kNoThrow);
      if (wait_ec) co_return wait_ec.message();
    }
  }

  // The next frame, reading as needed.
  asio::awaitable<std::expected<proto::Frame, std::string>> next_frame(Link& l) {
    std::array<std::uint8_t, 4096> buf{};
    while (true) {
      auto f = l.reader.next();
      if (!f) co_return std::unexpected(f.error().message());
      if (*f) co_return std::move(**f);
      auto n = co_await read_some(l, buf);
      if (!n) co_return std::unexpected(n.error());
      l.reader.feed(std::span(buf.data(), *n));
    }
  }

  // --- the link's tasks ---

  void wake_writer() {
    if (link) link->wake.cancel();
  }

  // `self` keeps this object alive for as long as the coroutine runs.
  asio::awaitable<void> writer([[maybe_unused]] std::shared_ptr<Impl> self,
                               std::shared_ptr<Link> l) {
    std::vector<std::uint8_t> batch;
    while (!l->closed) {
      batch.clear();
      for (std::size_t n = 0; n < kWriteBatch && !l->control.empty(); ++n) {
        batch.insert(batch.end(), l->control.front().begin(), l->control.front().end());
        l->control.pop_front();
      }
      bool room_freed = false;
      if (l->welcomed) take_datagrams(batch, batch.empty(), room_freed);
      if (batch.empty()) {
        l->wake.expires_at(Clock::time_point::max());
        co_await l->wake.async_wait(kNoThrow);
        continue;
      }
      // The queue is free again while this batch is written, so the sender can refill it.
      if (room_freed && !stopped && callbacks.on_room) callbacks.on_room();
      if (auto err = co_await write_all(*l, batch)) l->close(*err);
    }
  }

  asio::awaitable<void> ticker([[maybe_unused]] std::shared_ptr<Impl> self,
                               std::shared_ptr<Link> l) {
    const auto deadline = Clock::now() + timing.handshake_timeout;
    std::uint64_t sequence = 0;
    while (!l->closed) {
      if (!l->welcomed) {
        l->ticker.expires_at(deadline);
        co_await l->ticker.async_wait(kNoThrow);
        if (!l->closed && !l->welcomed && Clock::now() >= deadline) {
          l->close("the relay did not answer in time");
        }
        continue;
      }
      l->ticker.expires_after(timing.ping_interval);
      co_await l->ticker.async_wait(kNoThrow);
      if (l->closed) break;
      if (Clock::now() - l->last_heard >= timing.silent_timeout) {
        l->close("the relay went silent");
        break;
      }
      proto::PingData data{};
      ++sequence;
      for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(sequence >> (8 * i));
      }
      l->control.push_back(proto::encode(proto::Ping{data}));
      l->wake.cancel();
    }
  }

  // Connects, upgrades and logs in; then reads until the link drops. Gives why it dropped.
  asio::awaitable<void> run_link(std::shared_ptr<Link> l) {
    asio::co_spawn(strand, ticker(shared_from_this(), l), asio::detached);
    tcp::resolver resolver(strand);
    auto [rec, endpoints] =
        co_await resolver.async_resolve(url.host(), std::to_string(url.port()), kNoThrow);
    if (l->closed) co_return;
    if (rec) co_return l->close(fmt::format("cannot resolve {}: {}", url.host(), rec.message()));
    auto [cec, ep] = co_await asio::async_connect(l->sock, endpoints, kNoThrow);
    if (l->closed) co_return;
    if (cec) co_return l->close(fmt::format("cannot connect: {}", cec.message()));
    connected_to = asio::ip::udp::endpoint(ep.address(), ep.port());
    std::error_code ignored;
    l->sock.set_option(tcp::no_delay(true), ignored);
    if (url.tls()) {
      if (auto err = co_await tls_handshake(*l)) co_return l->close(*err);
    }

    const auto request = proto::upgrade_request(url.host().find(':') != std::string::npos
                                                    ? fmt::format("[{}]:{}", url.host(), url.port())
                                                    : fmt::format("{}:{}", url.host(), url.port()));
    if (auto err = co_await write_all(
            *l, std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()))) {
      co_return l->close(*err);
    }
    std::string head;
    std::array<std::uint8_t, 2048> buf{};
    std::size_t end = std::string::npos;
    while (end == std::string::npos) {
      auto n = co_await read_some(*l, buf);
      if (!n) co_return l->close(n.error());
      head.append(reinterpret_cast<const char*>(buf.data()), *n);
      end = head.find("\r\n\r\n");
      if (end == std::string::npos && head.size() > proto::kMaxHttpHead) {
        co_return l->close("the relay's answer is not HTTP");
      }
    }
    if (auto ok = proto::check_upgrade_response(std::string_view(head).substr(0, end + 4)); !ok) {
      co_return l->close(ok.error().message());
    }
    l->reader.feed(std::span(reinterpret_cast<const std::uint8_t*>(head.data()) + end + 4,
                             head.size() - end - 4));

    auto challenge = co_await next_frame(*l);
    if (!challenge) co_return l->close(challenge.error());
    const auto* c = std::get_if<proto::Challenge>(&*challenge);
    if (!c) co_return l->close("the relay did not send a challenge");
    l->control.push_back(proto::encode(
        proto::Auth{key.public_id(), key.sign(proto::auth_message(c->nonce)), secret}));
    asio::co_spawn(strand, writer(shared_from_this(), l), asio::detached);

    auto answer = co_await next_frame(*l);
    if (!answer) co_return l->close(answer.error());
    if (const auto* r = std::get_if<proto::Refused>(&*answer)) {
      co_return l->close(fmt::format("relay refused: {}", printable(r->reason)));
    }
    if (!std::holds_alternative<proto::Welcome>(*answer)) {
      co_return l->close("the relay did not welcome the login");
    }
    l->welcomed = true;
    l->last_heard = Clock::now();
    l->wake.cancel();
    l->ticker.cancel();  // from the handshake deadline to the ping schedule
    is_connected = true;
    if (!stopped && callbacks.on_state) callbacks.on_state(true, std::string());

    bool delivered = false;  // datagrams went out since the last batch end
    while (!l->closed) {
      while (true) {
        auto raw = l->reader.next_raw();
        if (!raw) co_return l->close(raw.error().message());
        if (!*raw) break;
        l->last_heard = Clock::now();
        delivered =
            delivered || static_cast<proto::FrameType>((*raw)->type) == proto::FrameType::Recv;
        if (auto err = dispatch(*l, **raw)) co_return l->close(*err);
        if (l->closed) co_return;
      }
      if (std::exchange(delivered, false) && !stopped && callbacks.on_batch_end) {
        callbacks.on_batch_end();
      }
      // Straight into the reader's buffer: a datagram is not copied on its way in.
      const auto room = l->reader.prepare(kReadSize);
      auto n = co_await read_some(*l, room);
      if (!n) co_return l->close(n.error());
      l->reader.commit(*n);
    }
  }

  // One frame from the relay on a live link; an error text when the relay broke the protocol.
  std::optional<std::string> dispatch(Link& l, const proto::RawFrame& raw) {
    const auto type = static_cast<proto::FrameType>(raw.type);
    if (type == proto::FrameType::Recv) {
      if (raw.body.size() < EndpointId::kSize ||
          raw.body.size() - EndpointId::kSize > proto::kMaxDatagram) {
        return "bad relay frame: datagram frame is malformed";
      }
      EndpointId::Bytes src{};
      std::copy_n(raw.body.begin(), src.size(), src.begin());
      if (!stopped && callbacks.on_datagram) {
        callbacks.on_datagram(EndpointId::from_bytes(src), raw.body.subspan(EndpointId::kSize));
      }
      return std::nullopt;
    }
    auto frame = proto::decode(raw.type, raw.body);
    if (!frame) return frame.error().message();
    if (const auto* p = std::get_if<proto::Ping>(&*frame)) {
      l.control.push_back(proto::encode(proto::Pong{p->data}));
      l.wake.cancel();
    } else if (std::holds_alternative<proto::Pong>(*frame)) {
      // last_heard is already updated
    } else if (const auto* g = std::get_if<proto::Gone>(&*frame)) {
      if (!stopped && callbacks.on_gone) callbacks.on_gone(g->id);
    } else if (const auto* f = std::get_if<proto::Found>(&*frame)) {
      auto [first, last] = lookups.equal_range(f->id);
      std::vector<std::function<void(bool)>> done;
      for (auto it = first; it != last; ++it) done.push_back(std::move(it->second));
      lookups.erase(first, last);
      for (auto& d : done) d(f->present);
    } else if (const auto* r = std::get_if<proto::Refused>(&*frame)) {
      return fmt::format("relay refused: {}", printable(r->reason));
    } else {
      return "the relay sent an unexpected frame";
    }
    return std::nullopt;
  }

  void fail_lookups() {
    auto pending = std::move(lookups);
    lookups.clear();
    for (auto& [id, done] : pending) done(false);
  }

  asio::awaitable<void> run([[maybe_unused]] std::shared_ptr<Impl> self) {
    auto backoff = timing.backoff_initial;
    while (!stopped) {
      link = std::make_shared<Link>(strand);
      auto l = link;
      co_await run_link(l);
      l->close("closed");
      const bool was_welcomed = l->welcomed;
      is_connected = false;
      connected_to.reset();
      fail_lookups();
      if (stopped) break;
      if (callbacks.on_state) callbacks.on_state(false, l->error);
      // A link that worked earns a quick retry; a refusal does not, so that two processes
      // sharing one key do not take the relay's slot from each other as fast as they can.
      if (was_welcomed && !l->error.starts_with("relay refused: ")) {
        backoff = timing.backoff_initial;
      }
      backoff_timer.expires_after(backoff);
      co_await backoff_timer.async_wait(kNoThrow);
      backoff = std::min(backoff * 2, timing.backoff_max);
    }
    link.reset();
  }
};

std::shared_ptr<RelayClient> RelayClient::start(asio::any_io_executor strand, RelayUrl url,
                                                const SecretKey& key,
                                                std::optional<std::string> secret,
                                                RelayClientCallbacks callbacks,
                                                RelayClientTiming timing) {
  auto impl = std::make_shared<Impl>(strand, std::move(url), key.clone(), std::move(secret),
                                     std::move(callbacks), timing);
  asio::co_spawn(strand, impl->run(impl), asio::detached);
  return std::make_shared<RelayClient>(std::move(impl));
}

RelayClient::RelayClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

RelayClient::~RelayClient() { stop(); }

void RelayClient::send(const EndpointId& destination, std::span<const std::uint8_t> datagram) {
  if (datagram.size() > relay_proto::kMaxDatagram || impl_->stopped) return;
  bool wake = false;
  {
    std::scoped_lock lock(impl_->out_mu);
    if (impl_->outgoing_frames >= kMaxQueuedDatagrams) impl_->drop_oldest_datagram();
    relay_proto::append_datagram_frame(impl_->outgoing, relay_proto::FrameType::Send, destination,
                                       datagram);
    ++impl_->outgoing_frames;
    wake = std::exchange(impl_->writer_idle, false);
  }
  // Only a sleeping writer needs the strand's attention; a busy one takes the queue next.
  if (wake) asio::post(impl_->strand, [impl = impl_] { impl->wake_writer(); });
}

std::size_t RelayClient::room() const {
  std::scoped_lock lock(impl_->out_mu);
  const std::size_t free =
      kMaxQueuedDatagrams - std::min(impl_->outgoing_frames, kMaxQueuedDatagrams);
  if (free == 0) impl_->room_wanted = true;
  return free;
}

void RelayClient::lookup(const EndpointId& id, std::function<void(bool present)> done) {
  asio::post(impl_->strand, [impl = impl_, id, done = std::move(done)]() mutable {
    auto& l = impl->link;
    if (impl->stopped || !l || !l->welcomed || l->closed ||
        impl->lookups.size() >= kMaxPendingLookups) {
      done(false);
      return;
    }
    impl->lookups.emplace(id, std::move(done));
    l->control.push_back(relay_proto::encode(relay_proto::Lookup{id}));
    l->wake.cancel();
  });
}

bool RelayClient::connected() const { return impl_->is_connected; }

std::optional<asio::ip::udp::endpoint> RelayClient::probe_address() const {
  return impl_->connected_to;
}

const RelayUrl& RelayClient::url() const { return impl_->url; }

void RelayClient::stop() {
  if (impl_->stopped.exchange(true)) return;
  impl_->is_connected = false;
  asio::post(impl_->strand, [impl = impl_] {
    if (impl->link) impl->link->close("stopped");
    impl->backoff_timer.cancel();
    std::scoped_lock lock(impl->out_mu);
    impl->outgoing.clear();
    impl->outgoing_frames = 0;
    impl->fail_lookups();
  });
}

}  // namespace korvo_p2p
