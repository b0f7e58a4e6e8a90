// korvo_p2p/udp_port.h — the UDP socket an endpoint's paths send and receive through, as an
// interface, so that tests can put a simulated network (address rewriting, filtering, moves)
// between two endpoints in one process. `open_udp_port` gives the real one: a non-blocking
// socket read and written in batches, whose local addresses are watched for changes.
//
// A port runs on the strand it was opened with: every call and every event runs there.
//   auto port = korvo_p2p::open_udp_port(strand, {asio::ip::address_v4::loopback(), 0});
//   (*port)->start({.on_datagram = ..., .on_batch_end = ..., .on_addresses_changed = ...});
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/ip/udp.hpp>

#include "korvo_p2p/error.h"

namespace korvo_p2p {

struct UdpPortEvents {
  // One datagram and its sender.
  std::function<void(std::span<const std::uint8_t>, const asio::ip::udp::endpoint& from)>
      on_datagram;
  // A burst of datagrams has been handed over: time to answer them in one go.
  std::function<void()> on_batch_end;
  // `addresses()` gives something else now (an interface came or went, the network changed).
  std::function<void()> on_addresses_changed;
};

class UdpPort {
 public:
  virtual ~UdpPort() = default;

  // The address the socket is bound to.
  virtual asio::ip::udp::endpoint local_endpoint() const = 0;
  // Where peers on this machine's networks may reach the socket: the bound address, or every
  // local IPv4 address with its port when it is bound to 0.0.0.0.
  virtual std::vector<asio::ip::udp::endpoint> addresses() const = 0;
  // Starts delivering datagrams and changes; no event runs before it or after `close`.
  virtual void start(UdpPortEvents events) = 0;
  // Sends back-to-back packets of `segment` bytes (the last one possibly shorter) to `to`.
  // What the system cannot take now is dropped, as UDP does.
  virtual void send(const asio::ip::udp::endpoint& to, std::span<const std::uint8_t> datagrams,
                    std::size_t segment) = 0;
  virtual void close() = 0;
};

// Opens a UDP port on `strand` bound to `bind_addr`; the endpoint's configuration may name one of
// its own (a test's simulated network). A failure is `Error::Transport{"udp", …}`.
using UdpPortFactory = std::function<std::expected<std::unique_ptr<UdpPort>, Error>(
    asio::any_io_executor strand, const asio::ip::udp::endpoint& bind_addr)>;

// The real socket. A port bound to 0.0.0.0 watches the system's addresses (netlink).
std::expected<std::unique_ptr<UdpPort>, Error> open_udp_port(
    asio::any_io_executor strand, const asio::ip::udp::endpoint& bind_addr);

}  // namespace korvo_p2p
