// korvo_p2p/paths.h — how an endpoint's datagrams reach their peers: its UDP socket and its relay
// clients. A `Route` is what one connection knows of its peer: the relay to reach it through, the
// direct addresses to try, and the one direct address that proved itself. A datagram goes direct
// once a direct address is validated, else through the relay (and to the candidates while none
// is). Routes are learned only from packets that decrypted for the connection, so a forged
// datagram cannot steer a connection to another address.
//
// Every call and callback runs on the endpoint's strand.
//   auto paths = Paths::open(strand, options, callbacks);
//   paths->send(route, packet);
#pragma once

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

namespace korvo_p2p {

class RelayClient;
namespace internal {
class UdpReceiveBatch;
}  // namespace internal

struct Route {
  // The peer's id: the dialled one, or on the accepting side the id a relay gave the first
  // datagram (checked against the TLS id once the handshake is done).
  std::optional<EndpointId> peer;
  std::optional<RelayUrl> relay;                     // where the peer is reached through a relay
  std::vector<asio::ip::udp::endpoint> candidates;   // direct addresses not yet validated
  std::optional<asio::ip::udp::endpoint> validated;  // a direct address that proved itself
};

struct PathsOptions {
  const SecretKey* key = nullptr;  // copied by the relay clients
  // The UDP socket's address; none: no socket, everything goes through relays.
  std::optional<asio::ip::udp::endpoint> bind_addr;
  std::vector<RelayUrl> relays;       // the configured relays; the first one connected is home
  std::optional<std::string> secret;  // presented to the configured relays only
};

struct PathsCallbacks {
  // A datagram from the UDP socket.
  std::function<void(std::span<const std::uint8_t>, const asio::ip::udp::endpoint& from)> on_udp;
  // A datagram through `relay`; `source` is the id the relay authenticated.
  std::function<void(std::span<const std::uint8_t>, const EndpointId& source,
                     const RelayUrl& relay)>
      on_relay;
  // A burst of datagrams (from the socket or from one relay) has been handed over: time to
  // answer them in one go.
  std::function<void()> on_batch_end;
  // A relay link came up or went down.
  std::function<void()> on_relay_state;
  // A relay client whose queue was full has room again (see `room`).
  std::function<void()> on_relay_room;
};

class Paths {
 public:
  // Binds the socket (a failure is `Error::Transport{"udp", …}`) and starts the relay clients.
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

  std::optional<asio::ip::udp::endpoint> local_udp() const { return local_; }
  // The first configured relay whose login was accepted.
  std::optional<RelayUrl> home_relay() const;
  bool has_relays() const { return !configured_.empty(); }

  // Closes the socket and stops every relay client; no callback runs afterwards.
  void close();

 private:
  Paths(asio::any_io_executor strand, PathsCallbacks callbacks);
  void receive();
  RelayClient& relay_for(const RelayUrl& url, bool configured);

  asio::any_io_executor strand_;
  PathsCallbacks callbacks_;
  const SecretKey* key_ = nullptr;
  std::optional<std::string> secret_;
  std::optional<asio::ip::udp::socket> socket_;
  std::optional<asio::ip::udp::endpoint> local_;
  std::unique_ptr<internal::UdpReceiveBatch> rx_;
  bool segmented_ = true;  // the kernel takes segmented sends (until it refuses one)
  std::vector<RelayUrl> configured_;
  std::map<std::string, std::shared_ptr<RelayClient>> relays_;  // by the URL's text
  std::shared_ptr<bool> alive_;  // callbacks check it: none runs after close()
};

}  // namespace korvo_p2p
