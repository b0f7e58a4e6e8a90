// korvo_p2p/paths.h — how an endpoint's datagrams reach their peers: its UDP port and its relay
// clients. A `Route` is what one connection knows of its peer: the relay to reach it through and
// the direct addresses its dial named. The direct address that proves itself is found by hole
// punching (internal/direct_paths.h) for each peer, whichever connection asked: while one is
// trusted, a connection's datagrams go there only; before any is, through the relay and to the
// route's addresses; once one was and falls silent, through the relay alone. Routes are learned
// only from packets that decrypted for the connection and from authenticated pongs, so that a
// forged datagram cannot steer a connection to another address.
//
// The relays also tell the endpoint its address as they see it (their UDP probe): with the
// port's own addresses, that is what it offers peers. When the system's addresses change, both
// are read again and every path is validated afresh.
//
// Every call and callback runs on the endpoint's strand.
//   auto paths = Paths::open(strand, options, callbacks);
//   paths->attach(route);
//   paths->send(route, packet);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/ip/udp.hpp>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/relay_proto.h"
#include "korvo_p2p/udp_port.h"

namespace korvo_p2p {

class RelayClient;
namespace internal {
class DirectPaths;
}  // namespace internal

struct Route {
  // The peer's id: the dialled one, or on the accepting side the id a relay gave the first
  // datagram (checked against the TLS id once the handshake is done), or the TLS id.
  std::optional<EndpointId> peer;
  std::optional<RelayUrl> relay;                    // where the peer is reached through a relay
  std::vector<asio::ip::udp::endpoint> candidates;  // direct addresses the dial named
};

struct PathsOptions {
  const SecretKey* key = nullptr;  // outlives the paths; copied by the relay clients
  // The UDP port's address; none: no port, everything goes through relays.
  std::optional<asio::ip::udp::endpoint> bind_addr;
  UdpPortFactory udp_port;  // none: a real socket
  std::vector<RelayUrl> relays;       // the configured relays; the first one connected is home
  std::optional<std::string> secret;  // presented to the configured relays only
};

struct PathsCallbacks {
  // A QUIC datagram from the UDP port.
  std::function<void(std::span<const std::uint8_t>, const asio::ip::udp::endpoint& from)> on_udp;
  // A QUIC datagram through `relay`; `source` is the id the relay authenticated.
  std::function<void(std::span<const std::uint8_t>, const EndpointId& source,
                     const RelayUrl& relay)>
      on_relay;
  // A burst of datagrams (from the port or from one relay) has been handed over: time to
  // answer them in one go.
  std::function<void()> on_batch_end;
  // A relay link came up or went down.
  std::function<void()> on_relay_state;
  // A relay client whose queue was full has room again (see `room`).
  std::function<void()> on_relay_room;
  // `local_addresses()` changed.
  std::function<void()> on_addresses;
};

class Paths {
 public:
  // Opens the port (a failure is `Error::Transport{"udp", …}`) and starts the relay clients.
  static std::expected<std::unique_ptr<Paths>, Error> open(asio::any_io_executor strand,
                                                           PathsOptions options,
                                                           PathsCallbacks callbacks);
  ~Paths();
  Paths(const Paths&) = delete;
  Paths& operator=(const Paths&) = delete;

  // Sends datagrams along `route` (see the file comment): `datagrams` holds back-to-back
  // packets of `segment` bytes, the last one possibly shorter. Dropped when there is no way.
  void send(const Route& route, std::span<const std::uint8_t> datagrams, std::size_t segment);
  void send(const Route& route, std::span<const std::uint8_t> datagram) {
    send(route, datagram, datagram.size());
  }

  // How many datagrams `route` takes now without dropping any: a relay client's free queue, or
  // no limit on a direct path (the kernel's buffer is the only queue there). After a 0, the
  // `on_relay_room` callback says when to try again.
  std::size_t room(const Route& route);

  // A connection to `route.peer` uses the paths from now on: punching starts for the peer, or
  // goes on. Counted per peer; each call is undone by one `detach`. A route without a peer id
  // is not attached.
  void attach(const Route& route);
  void detach(const EndpointId& peer);

  // Asks every connected configured relay whether `id` is logged in there; `done` gets the
  // first that says yes, or none (at once when no relay is connected).
  void lookup(const EndpointId& id, std::function<void(std::optional<RelayUrl>)> done);

  std::optional<asio::ip::udp::endpoint> local_udp() const { return local_; }
  // The direct addresses peers may reach this endpoint at: the port's own, then the addresses
  // the relays saw its probes come from.
  const std::vector<asio::ip::udp::endpoint>& local_addresses() const { return addresses_; }
  // The first configured relay whose login was accepted.
  std::optional<RelayUrl> home_relay() const;
  bool has_relays() const { return !configured_.empty(); }

  // Closes the port and stops every relay client; no callback runs afterwards.
  void close();

 private:
  struct Timer;
  struct Probe {
    relay_proto::TransactionId tx{};
    asio::ip::udp::endpoint to;
    RelayUrl relay;
    int tries = 0;
    std::chrono::steady_clock::time_point sent;
  };

  Paths(asio::any_io_executor strand, PathsCallbacks callbacks);
  RelayClient& relay_for(const RelayUrl& url);
  bool is_configured(const RelayUrl& url) const;
  void on_port_datagram(std::span<const std::uint8_t> d, const asio::ip::udp::endpoint& from);
  void on_relay_datagram(std::span<const std::uint8_t> d, const EndpointId& source,
                         const RelayUrl& url);
  void send_relay_message(const EndpointId& peer, const RelayUrl* relay,
                          std::span<const std::uint8_t> message);
  void probe_relay(const RelayUrl& url);
  void send_probe(Probe& probe);
  // Whether the reply answers a waiting probe.
  bool on_probe_reply(const relay_proto::ProbeReply& reply, const asio::ip::udp::endpoint& from);
  void on_network_change();
  // Reads the port's addresses again and merges the relays' view; `changed_network` makes
  // every path validate afresh.
  void refresh_addresses(bool changed_network);
  void schedule();
  void on_timer();

  asio::any_io_executor strand_;
  PathsCallbacks callbacks_;
  const SecretKey* key_ = nullptr;
  std::optional<std::string> secret_;
  std::unique_ptr<UdpPort> port_;
  std::optional<asio::ip::udp::endpoint> local_;
  std::unique_ptr<internal::DirectPaths> direct_;  // with the port: punching needs one
  std::vector<asio::ip::udp::endpoint> addresses_;
  std::map<std::string, asio::ip::udp::endpoint> reflexive_;  // by relay URL: what it saw
  std::vector<Probe> probes_;                                  // waiting for the relay's answer
  std::vector<RelayUrl> configured_;
  std::map<std::string, std::shared_ptr<RelayClient>> relays_;  // by the URL's text
  std::unique_ptr<Timer> timer_;
  std::optional<std::chrono::steady_clock::time_point> armed_;
  std::shared_ptr<bool> alive_;  // callbacks check it: none runs after close()
};

}  // namespace korvo_p2p
