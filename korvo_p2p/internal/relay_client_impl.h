// korvo_p2p/internal/relay_client_impl.h — the relay client's state on its strand and the steps
// of one link: relay_client_connect.cpp connects and upgrades it; relay_client_link.cpp holds
// the link's I/O, its writer and its ticker; relay_client.cpp the login, the frames from the relay
// and the reconnecting loop.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_p2p/relay_client.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {

namespace internal {
class RelayTlsSession;
}

struct RelayClient::Impl : std::enable_shared_from_this<Impl> {
  // One connection attempt and, once welcomed, the live link.
  struct Link {
    explicit Link(const asio::any_io_executor& ex);
    ~Link();
    asio::ip::tcp::socket sock;
    std::unique_ptr<internal::RelayTlsSession> tls;
    asio::steady_timer wake;    // cancelled to wake the writer
    asio::steady_timer ticker;  // handshake deadline, pings and the silence check
    std::deque<std::vector<std::uint8_t>> control;  // login, pongs, lookups: before datagrams
    relay_proto::FrameReader reader;
    std::chrono::steady_clock::time_point last_heard = std::chrono::steady_clock::now();
    bool welcomed = false;
    bool closed = false;
    std::string error;  // why it closed

    void close(std::string why) {
      if (closed) return;
      closed = true;
      error = std::move(why);
      std::error_code ignored;
      sock.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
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
  void drop_oldest_datagram();

  // Moves the queued datagrams behind `batch` (swapping buffers when `batch` is empty, so that
  // neither side allocates). False when none waits; then the writer is marked idle when
  // `idle_if_none`. Strand.
  bool take_datagrams(std::vector<std::uint8_t>& batch, bool idle_if_none, bool& room_freed);

  // Resolves the relay's host and connects the link's socket to it (relay_client_connect.cpp).
  // An error text when that fails; none when it worked or the link was closed meanwhile.
  asio::awaitable<std::optional<std::string>> connect_socket(Link& l);

  // The HTTP upgrade to korvo-relay/1 (relay_client_connect.cpp); the bytes after the answer's
  // head stay in the link's reader. An error text when the relay does not upgrade.
  asio::awaitable<std::optional<std::string>> upgrade(Link& l);

  // --- I/O on the link, plain or TLS ---

  asio::awaitable<std::expected<std::size_t, std::string>> read_some(Link& l,
                                                                     std::span<std::uint8_t> out);

  asio::awaitable<std::optional<std::string>> write_all(Link& l,
                                                        std::span<const std::uint8_t> bytes);

  asio::awaitable<std::optional<std::string>> tls_handshake(Link& l);

  // The next frame, reading as needed.
  asio::awaitable<std::expected<relay_proto::Frame, std::string>> next_frame(Link& l);

  // --- the link's tasks ---

  void wake_writer();

  // `self` keeps this object alive for as long as the coroutine runs.
  asio::awaitable<void> writer([[maybe_unused]] std::shared_ptr<Impl> self,
                               std::shared_ptr<Link> l);

  asio::awaitable<void> ticker([[maybe_unused]] std::shared_ptr<Impl> self,
                               std::shared_ptr<Link> l);

  // Connects, upgrades and logs in; then reads until the link drops. Gives why it dropped.
  asio::awaitable<void> run_link(std::shared_ptr<Link> l);

  // One frame from the relay on a live link; an error text when the relay broke the protocol.
  std::optional<std::string> dispatch(Link& l, const relay_proto::RawFrame& raw);

  void fail_lookups();

  asio::awaitable<void> run([[maybe_unused]] std::shared_ptr<Impl> self);
};

}  // namespace korvo_p2p
