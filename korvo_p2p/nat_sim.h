// korvo_p2p/nat_sim.h — a NAT in one process, for tests, since no real one can be used here.
// The endpoint behind it gets a private address (10.x, which nothing outside reaches and which
// the simulator never sends to); its datagrams leave from a real socket on 127.0.0.1, the NAT's
// public address, so a relay's probe sees that address. What arrives there is let in only from
// addresses the endpoint has sent to (an address- and port-restricted NAT), or not at all. The
// NAT can be cut off, and the endpoint can move to another network (a new private address and
// a new public socket), which it notices as a change of its addresses.
//   SimNat nat("10.0.0.1");
//   config.udp_port = nat.factory();
//   nat.set_cut(true);  // every direct datagram either way is lost now
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/ip/udp.hpp>

#include "korvo_p2p/udp_port.h"

namespace korvo_p2p::testing {

class SimNat {
 public:
  enum class Inbound {
    FromContacted,  // only from addresses the inside has sent to
    Everything,     // anyone who knows the public address gets in
    Nothing,        // the NAT drops every datagram from outside
  };

  explicit SimNat(std::string private_address, Inbound inbound = Inbound::FromContacted);
  ~SimNat();
  SimNat(const SimNat&) = delete;
  SimNat& operator=(const SimNat&) = delete;

  // For `EndpointConfig::udp_port`: the endpoint's socket sits behind this NAT (one endpoint
  // per NAT; the configured bind address is not used).
  UdpPortFactory factory();

  // Cuts the NAT off, or lets traffic through again. Any thread.
  void set_cut(bool cut);
  // Moves the inside to another network; returns once the endpoint's port has moved. Any thread
  // but the endpoint's own.
  void move_to(std::string private_address);

  // QUIC datagrams let in so far: direct traffic that reached the endpoint. Any thread.
  std::uint64_t quic_in() const;
  // The last QUIC datagram let in, for a test to replay elsewhere. Any thread.
  std::vector<std::uint8_t> last_quic_in() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace korvo_p2p::testing
