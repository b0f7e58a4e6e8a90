// korvo_p2p/relay_client_link.cpp — one relay link's I/O, plain or over a GnuTLS client session,
// the queue of datagrams it sends, and its writer and ticker tasks.
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <sys/socket.h>

#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <fmt/format.h>

#include "korvo_p2p/internal/relay_client_impl.h"
#include "korvo_p2p/internal/relay_io.h"

namespace korvo_p2p {
namespace {

namespace proto = relay_proto;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using internal::kNoThrow;
using internal::kReadSize;
using internal::kWriteBatch;

}  // namespace

namespace internal {

// The owner of one GnuTLS client session to a relay and its credentials.
class RelayTlsSession {
 public:
  RelayTlsSession() = default;
  // GnuTLS holds `this` as its transport pointer, so the object must stay at one address for as
  // long as the session lives.
  RelayTlsSession(const RelayTlsSession&) = delete;
  RelayTlsSession& operator=(const RelayTlsSession&) = delete;
  // The session refers to the credentials, so it goes first. The null checks cover an `init()`
  // that stopped half way, which is why its early returns free nothing.
  ~RelayTlsSession() {
    if (session_) gnutls_deinit(session_);
    if (cred_) gnutls_certificate_free_credentials(cred_);
  }

  // Sets up a session on `fd` that checks the server's chain against the system trust store
  // and its name against `host`. An error text on failure.
  std::optional<std::string> init(int fd, const std::string& host, bool host_is_address) {
    int rc = gnutls_certificate_allocate_credentials(&cred_);
    if (rc < 0) return gnutls_strerror(rc);
    // A result of zero or more is the number of certificates loaded; only a negative one is an
    // error.
    rc = gnutls_certificate_set_x509_system_trust(cred_);
    if (rc < 0) return fmt::format("no system trust store: {}", gnutls_strerror(rc));
    rc = gnutls_init(&session_, GNUTLS_CLIENT | GNUTLS_NONBLOCK);
    if (rc < 0) return gnutls_strerror(rc);
    // The server name extension carries DNS names only, so a literal address is not sent in it.
    if (!host_is_address) {
      gnutls_server_name_set(session_, GNUTLS_NAME_DNS, host.data(), host.size());
    }
    if ((rc = gnutls_set_default_priority(session_)) < 0) return gnutls_strerror(rc);
    rc = gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, cred_);
    if (rc < 0) return gnutls_strerror(rc);
    // Makes `gnutls_handshake` itself check chain and name, and fail with the code that
    // `handshake_error` looks for. GnuTLS keeps the pointer instead of a copy, so `host` must stay
    // valid through the handshake.
    gnutls_session_set_verify_cert(session_, host.c_str(), 0);
    fd_ = fd;
    gnutls_transport_set_ptr(session_, this);
    // Our own push and pull: send() must not raise SIGPIPE when the relay has gone.
    gnutls_transport_set_push_function(
        session_, [](gnutls_transport_ptr_t p, const void* d, std::size_t n) -> ssize_t {
          return ::send(static_cast<RelayTlsSession*>(p)->fd_, d, n, MSG_NOSIGNAL);
        });
    gnutls_transport_set_pull_function(
        session_, [](gnutls_transport_ptr_t p, void* d, std::size_t n) -> ssize_t {
          // The socket is non-blocking by now; GnuTLS reads `errno` after a -1 and turns EAGAIN
          // into GNUTLS_E_AGAIN, on which the coroutines wait.
          return ::recv(static_cast<RelayTlsSession*>(p)->fd_, d, n, 0);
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
        // GnuTLS allocated the text, so it is copied into `out` and released here with its own
        // function.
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

}  // namespace internal

using internal::RelayTlsSession;

RelayClient::Impl::Link::Link(const asio::any_io_executor& ex) : sock(ex), wake(ex), ticker(ex) {}
// Defined here because destroying `tls` needs the complete RelayTlsSession, which exists only in
// this file.
RelayClient::Impl::Link::~Link() = default;

// Removes one whole frame from the front of the byte queue, finding its end from the big-endian
// length in bytes 1 to 4. Length bytes 0, 0, 1, 44 mean 300, so the header and 300 more bytes go.
// It takes no lock itself, unlike `take_datagrams`.
void RelayClient::Impl::drop_oldest_datagram() {
  if (outgoing.size() < proto::kHeaderSize) return;
  const std::size_t len = (std::size_t{outgoing[1]} << 24) | (std::size_t{outgoing[2]} << 16) |
                          (std::size_t{outgoing[3]} << 8) | std::size_t{outgoing[4]};
  const std::size_t whole = std::min(outgoing.size(), proto::kHeaderSize + len);
  outgoing.erase(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(whole));
  --outgoing_frames;
}

// Moves the entire queue into `batch` and returns whether there was anything to move.
// `writer_idle` is set under the same lock that finds the queue empty, so no datagram can be
// queued between the check and the flag.
bool RelayClient::Impl::take_datagrams(std::vector<std::uint8_t>& batch, bool idle_if_none,
                                       bool& room_freed) {
  std::scoped_lock lock(out_mu);
  if (outgoing_frames == 0) {
    if (idle_if_none) writer_idle = true;
    return false;
  }
  if (batch.empty()) {
    // Swapping copies nothing and lets the two buffers trade their capacity back and forth. With
    // control frames already in `batch`, the datagrams have to be appended behind them instead.
    std::swap(batch, outgoing);
  } else {
    batch.insert(batch.end(), outgoing.begin(), outgoing.end());
  }
  outgoing.clear();
  outgoing_frames = 0;
  // Reading and resetting the wish together gives one notification per wish, however often it was
  // expressed.
  room_freed = std::exchange(room_wanted, false);
  return true;
}

asio::awaitable<std::expected<std::size_t, std::string>> RelayClient::Impl::read_some(
    Link& l, std::span<std::uint8_t> out) {
  if (!l.tls) {
    auto [ec, n] = co_await l.sock.async_read_some(asio::buffer(out.data(), out.size()), kNoThrow);
    if (ec)
      co_return std::unexpected(ec == asio::error::eof ? "the relay closed the link"
                                                       : ec.message());
    co_return n;
  }
  while (true) {
    // GnuTLS is asked before the socket is waited on, since it may hold decrypted bytes from an
    // earlier record; waiting first could stall with data at hand.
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

asio::awaitable<std::optional<std::string>> RelayClient::Impl::write_all(
    Link& l, std::span<const std::uint8_t> bytes) {
  if (!l.tls) {
    auto [ec, n] =
        co_await asio::async_write(l.sock, asio::buffer(bytes.data(), bytes.size()), kNoThrow);
    if (ec) co_return ec.message();
    co_return std::nullopt;
  }
  while (!bytes.empty()) {
    const auto rc = gnutls_record_send(l.tls->get(), bytes.data(), bytes.size());
    if (rc > 0) {
      // One call sends at most one record, so a large batch takes several turns: of 20000 bytes,
      // with the usual 16384-byte limit, the first call can take 16384 and leave 3616.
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

asio::awaitable<std::optional<std::string>> RelayClient::Impl::tls_handshake(Link& l) {
  l.tls = std::make_unique<RelayTlsSession>();
  std::error_code ec;
  // GnuTLS calls `send` and `recv` on the descriptor directly; on a blocking socket they would
  // hold up the strand and everything else that runs on it.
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
    // The handshake alternates between sending and receiving, and a direction of 1 means it was
    // interrupted while writing. Waiting for the other direction could last until the handshake
    // timeout.
    const auto dir = gnutls_record_get_direction(l.tls->get()) == 1 ? tcp::socket::wait_write
                                                                    : tcp::socket::wait_read;
    auto [wait_ec] = co_await l.sock.async_wait(dir, kNoThrow);
    if (wait_ec) co_return wait_ec.message();
  }
}

// Frames already buffered are returned before the socket is read, including those that arrived
// together with the upgrade response. An empty result from the reader means that a frame is still
// incomplete.
asio::awaitable<std::expected<proto::Frame, std::string>> RelayClient::Impl::next_frame(Link& l) {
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

void RelayClient::Impl::wake_writer() {
  if (link) link->wake.cancel();
}

// `self` and `l` are held by value so that both outlive the coroutine's waits. Control frames go
// out ahead of datagrams, and datagrams stay queued until the relay has welcomed the client.
asio::awaitable<void> RelayClient::Impl::writer([[maybe_unused]] std::shared_ptr<Impl> self,
                                                std::shared_ptr<Link> l) {
  std::vector<std::uint8_t> batch;
  while (!l->closed) {
    batch.clear();
    for (std::size_t n = 0; n < kWriteBatch && !l->control.empty(); ++n) {
      batch.insert(batch.end(), l->control.front().begin(), l->control.front().end());
      l->control.pop_front();
    }
    bool room_freed = false;
    // The writer is declared idle only if it has no control frames either, that is, when it is
    // about to sleep.
    if (l->welcomed) take_datagrams(batch, batch.empty(), room_freed);
    if (batch.empty()) {
      // The timer never expires by itself; cancelling it is the wake-up. Nothing suspends between
      // finding the batch empty and this wait, so a wake-up that runs on the strand cannot slip in
      // between.
      l->wake.expires_at(Clock::time_point::max());
      co_await l->wake.async_wait(kNoThrow);
      continue;
    }
    // The queue is free again while this batch is written, so the sender can refill it.
    if (room_freed && !stopped && callbacks.on_room) callbacks.on_room();
    // Closing the link on a write error also ends this loop through its condition.
    if (auto err = co_await write_all(*l, batch)) l->close(*err);
  }
}

asio::awaitable<void> RelayClient::Impl::ticker([[maybe_unused]] std::shared_ptr<Impl> self,
                                                std::shared_ptr<Link> l) {
  const auto deadline = Clock::now() + timing.handshake_timeout;
  std::uint64_t sequence = 0;
  while (!l->closed) {
    if (!l->welcomed) {
      // The deadline is fixed once at the start, so a wait that is cut short does not extend the
      // time allowed for the handshake.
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
    // Silence is checked only once per ping interval, so the drop can come later than the timeout.
    // With the defaults, a link last heard 1 s after the welcome shows 14 s and 29 s of silence at
    // the first two checks and is closed at the third, after 44 s.
    if (Clock::now() - l->last_heard >= timing.silent_timeout) {
      l->close("the relay went silent");
      break;
    }
    proto::PingData data{};
    ++sequence;
    for (std::size_t i = 0; i < data.size(); ++i) {
      // Lowest byte first: sequence 258 gives the bytes 2, 1 and then zeros.
      data[i] = static_cast<std::uint8_t>(sequence >> (8 * i));
    }
    l->control.push_back(proto::encode(proto::Ping{data}));
    // The writer may be asleep; if it is in the middle of a write instead, it finds the ping in
    // `control` on its next round.
    l->wake.cancel();
  }
}

}  // namespace korvo_p2p
