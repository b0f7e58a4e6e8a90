// korvo_p2p/relay_client.h — one endpoint's link to one `korvo-relay`: it dials the relay (TLS
// for https:// URLs, checked against the system trust store and the URL's host name), upgrades
// the HTTP/1.1 connection to korvo-relay/1, proves its key, and then carries datagrams to and
// from other endpoints that are logged in at the same relay. It reconnects with back-off when
// the link drops and pings the relay so that a dead link is noticed.
//   auto relay = korvo_p2p::RelayClient::start(strand, *url, key, secret, {
//       .on_datagram = [](const EndpointId& from, std::span<const std::uint8_t> d) { ... },
//       .on_state = [](bool up, const std::string& why) { ... }});
//   relay->send(peer_id, packet);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p {

struct RelayClientCallbacks {
  // A datagram another endpoint sent to this one; `source` is the id the relay authenticated.
  std::function<void(const EndpointId& source, std::span<const std::uint8_t> datagram)> on_datagram;
  // The link came up (`connected`, empty text) or went down (the reason: a refusal by the
  // relay such as "relay refused: wrong relay secret", or the transport's failure).
  std::function<void(bool connected, const std::string& error_text)> on_state;
  // The relay reported that a destination this client sent to is not logged in. Optional.
  std::function<void(const EndpointId& destination)> on_gone;
  // The datagrams of one read from the link have all been handed to `on_datagram`: time to
  // answer them in one go. Optional.
  std::function<void()> on_batch_end;
  // The queue that `room()` reported full has been handed to the link. Optional.
  std::function<void()> on_room;
};

struct RelayClientTiming {
  // How often the client pings the relay, and how long a link may stay silent before the client
  // drops it and reconnects. The relay pings every 15 s; waiting twice that tolerates one loss.
  std::chrono::milliseconds ping_interval{15'000};
  std::chrono::milliseconds silent_timeout{30'000};
  // Connecting, the upgrade and the login together; a relay that accepts TCP and then stalls
  // must not hold the link forever.
  std::chrono::milliseconds handshake_timeout{10'000};
  // Reconnection waits start at the first value and double up to the second.
  std::chrono::milliseconds backoff_initial{250};
  std::chrono::milliseconds backoff_max{10'000};
};

class RelayClient {
 public:
  struct Impl;

  // Datagrams that wait for the link; past this the oldest is dropped (QUIC recovers from
  // losses, an unbounded queue behind a dead relay would not recover at all).
  static constexpr std::size_t kMaxQueuedDatagrams = 512;

  // Starts the link on `strand`; every callback runs on it. The key is copied. The secret is
  // presented at login and appears in no log and no error text. Never fails: trouble is reported
  // through `on_state` and retried.
  static std::shared_ptr<RelayClient> start(asio::any_io_executor strand, RelayUrl url,
                                            const SecretKey& key, std::optional<std::string> secret,
                                            RelayClientCallbacks callbacks,
                                            RelayClientTiming timing = {});

  // Stops the link as `stop()` does.
  ~RelayClient();
  RelayClient(const RelayClient&) = delete;
  RelayClient& operator=(const RelayClient&) = delete;

  // Queues a datagram (at most relay_proto::kMaxDatagram bytes; larger ones are dropped) for
  // `destination`, framed in place: the datagram is copied once, and nothing is allocated
  // once the queue has grown to its working size. Any thread.
  void send(const EndpointId& destination, std::span<const std::uint8_t> datagram);

  // How many more datagrams fit before the oldest would be dropped. A sender that respects it
  // loses nothing here; when it is 0, `on_room` follows once the queue has been taken by the
  // link. Any thread.
  std::size_t room() const;

  // Asks the relay whether `id` is logged in there. `done` runs on the strand, with false when
  // the link is down or drops before the answer. Any thread.
  void lookup(const EndpointId& id, std::function<void(bool present)> done);

  // Whether the relay has welcomed this client on the current link. Any thread.
  bool connected() const;

  // Where the relay answers UDP probes: the address and port the current link is connected to.
  // None while no link is connected. The strand only.
  std::optional<asio::ip::udp::endpoint> probe_address() const;

  const RelayUrl& url() const;

  // Closes the link and stops reconnecting; pending lookups are answered false. Any thread;
  // idempotent. No callback runs after stop() once the strand has run what it already had.
  void stop();

  explicit RelayClient(std::shared_ptr<Impl> impl);

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace korvo_p2p
