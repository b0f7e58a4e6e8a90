// korvo_p2p/endpoint.h — the QUIC endpoint: one UDP socket and its relay clients, keyed by the
// endpoint's Ed25519 key, dialling and accepting authenticated connections on named protocols
// (ALPNs). It implements the stream-transport interface of transport.h.
//   auto ep = korvo_p2p::Endpoint::bind({.key = std::move(key), .serve = {.alpns = {"x/1"}}});
//   if (!ep) return std::unexpected(ep.error());
//   auto conn = (*ep)->connect(peer_addr, "x/1", deadline);
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <asio/ip/udp.hpp>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/relay_config.h"
#include "korvo_p2p/transport.h"
#include "korvo_p2p/udp_port.h"

namespace korvo_p2p {

namespace internal {
class EndpointCore;
}  // namespace internal

struct EndpointConfig {
  SecretKey key = SecretKey::generate();
  RelayOptions relays;
  ServeOptions serve;
  // Where the UDP socket binds; none binds 0.0.0.0 on a port the system picks.
  std::optional<asio::ip::udp::endpoint> bind_addr;
  // false: no UDP socket at all; every packet goes through a relay.
  bool direct = true;
  // Opens the UDP socket at `bind_addr`; none opens a real one. Tests put a simulated network
  // here.
  UdpPortFactory udp_port;
  // Admitted connections waiting for `accept`. One more is refused with QUIC's
  // CONNECTION_REFUSED and the reason "the endpoint's accept queue is full", so that peers
  // cannot make an endpoint that is slow to accept hold unbounded connections.
  std::size_t accept_queue = 64;
  // The name of the endpoint's network threads.
  std::string thread_name = "korvo-p2p";
  std::size_t threads = 1;
  // A connection whose peer sends nothing for this long ends. While a stream of it is held,
  // keep-alives go out, so that a quiet stream lasts as long as both ends are there.
  std::chrono::milliseconds idle_timeout{30'000};
};

class Endpoint final : public StreamEndpoint {
 public:
  // Binds the UDP socket (unless `direct` is off), starts the network threads and begins
  // connecting to the relays in the background. A socket that cannot be bound is
  // `Error::Transport{"udp", …}`; a relay set of the wrong form is `Error::Invalid`.
  static std::expected<std::shared_ptr<Endpoint>, Error> bind(EndpointConfig config);

  // Closes the endpoint (see `close`) and joins its threads.
  ~Endpoint() override;
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  const EndpointId& id() const override;
  // Where peers reach this endpoint now: its id, the home relay once one is connected (else
  // none), and the direct UDP addresses (the bound address, or every local IPv4 address when
  // bound to 0.0.0.0; then the addresses the relays saw it at). They follow the system's
  // address changes.
  EndpointAddr addr() const;
  // `addr()` as a ticket text ("endpoint…").
  std::string ticket() const;
  // The bound UDP address; none when `direct` is off.
  std::optional<asio::ip::udp::endpoint> local_udp() const;
  // Waits until one of the configured relays has accepted this endpoint's login. Without any
  // relay configured there is nothing to wait for and it returns at once. After the deadline it
  // is `Error::TimedOut{"waiting for a home relay"}`.
  std::expected<void, Error> wait_home_relay(Deadline deadline);

  // Dials `addr`: directly to its UDP addresses and through its relay when it names one; then
  // the two endpoints punch a direct path and the connection moves to it while it answers. An
  // address with only an id is looked up at the connected relays first (after waiting for a
  // home relay, within the deadline or, without one, the handshake's time-out): one that none
  // of them knows is `Invalid` naming the id.
  // The peer must hold `addr.id`'s key, else `Handshake`; a protocol the peer does not serve is
  // a `Handshake` error naming it. Returns once the handshake is done.
  std::expected<std::shared_ptr<Connection>, Error> connect(const EndpointAddr& addr,
                                                            std::string_view alpn,
                                                            Deadline deadline = {}) override;
  std::expected<std::shared_ptr<Connection>, Error> accept(Deadline deadline = {}) override;
  void close() override;

 private:
  explicit Endpoint(std::shared_ptr<internal::EndpointCore> core);
  std::shared_ptr<internal::EndpointCore> core_;
};

}  // namespace korvo_p2p
