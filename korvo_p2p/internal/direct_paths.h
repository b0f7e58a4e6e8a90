// korvo_p2p/internal/direct_paths.h — which direct UDP address reaches each peer, found by hole
// punching and kept by heartbeats. Both sides send call-me-maybe through the relay (their own
// addresses) and ping every address they learn; an address counts as the peer's only once an
// authenticated pong answers a ping sent to it, and only for as long as heartbeats keep being
// answered. Nothing else moves a path: messages that do not open with the peer's key, pongs
// that answer no waiting ping or come from elsewhere, and peers without a connection are ignored.
//
// Pure: it sends through the two functions it is given, and the caller passes the time in. The
// endpoint's strand calls it.
//   DirectPaths direct(key, {.udp = ..., .relay = ...});
//   direct.attach(peer, relay_url, dialled_addresses, now);
//   if (auto* to = direct.view(peer).trusted) send_to(*to);
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <asio/ip/udp.hpp>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/internal/punch_message.h"
#include "korvo_p2p/keys.h"

namespace korvo_p2p::internal {

using SteadyTime = std::chrono::steady_clock::time_point;

// A used direct path is pinged this often; one that has answered none for the trust time is
// given up for the relay, so that one lost heartbeat is not yet a failure and a dead path costs
// at most a few seconds, far inside QUIC's idle time-out.
inline constexpr std::chrono::seconds kHeartbeatInterval{2};
inline constexpr std::chrono::seconds kTrustDuration{5};
// Without a direct path, the addresses are pinged and call-me-maybe is sent again this often.
inline constexpr std::chrono::seconds kReprobeInterval{5};
// A ping not answered by then is forgotten: its pong no longer counts.
inline constexpr std::chrono::seconds kPingTimeout{5};
// At most one ping per address and reason in this time for what messages ask (a call-me-maybe,
// a ping to answer), so that replayed messages cannot make this endpoint send a stream of pings
// to an address somebody chose.
inline constexpr std::chrono::seconds kPingSpacing{1};
// Addresses kept per peer and pings waiting per peer; the oldest go first.
inline constexpr std::size_t kMaxCandidates = 16;
inline constexpr std::size_t kMaxPendingPings = 32;

struct DirectPathsOut {
  // A message to `to` over the UDP socket.
  std::function<void(const asio::ip::udp::endpoint& to, std::span<const std::uint8_t>)> udp;
  // A message to `peer` through `relay`, or through every connected relay when none is known.
  std::function<void(const EndpointId& peer, const RelayUrl* relay, std::span<const std::uint8_t>)>
      relay;
};

// What the paths know of one peer now; the pointers are valid until the next call.
struct DirectView {
  const asio::ip::udp::endpoint* trusted = nullptr;  // validated and answering: send here only
  const asio::ip::udp::endpoint* last = nullptr;     // the last validated address, even if silent
  const RelayUrl* relay = nullptr;                   // where the peer was heard from through a relay
  bool ever_validated = false;
};

class DirectPaths {
 public:
  DirectPaths(const SecretKey& key, DirectPathsOut out);

  // A connection to `peer` starts using the paths; `relay` and `candidates` are what it knows
  // of the peer. Counted: each attach is undone by one `detach`. The first one starts punching.
  void attach(const EndpointId& peer, const std::optional<RelayUrl>& relay,
              std::span<const asio::ip::udp::endpoint> candidates, SteadyTime now);
  void detach(const EndpointId& peer);

  // This endpoint's own direct addresses: what call-me-maybe offers.
  void set_local(std::vector<asio::ip::udp::endpoint> addresses) { local_ = std::move(addresses); }
  // The network changed: no path is trusted until it answers again, and every peer is asked
  // for its addresses afresh.
  void revalidate(SteadyTime now);
  // Own addresses were added: every peer without a trusted path hears of them.
  void announce();

  // A hole-punching message from the UDP socket, or through `relay` from `source`. False when
  // it is none this endpoint can open: the caller treats it as QUIC (whose packets may look
  // alike when the peer greases the fixed bit).
  bool on_udp(std::span<const std::uint8_t> message, const asio::ip::udp::endpoint& from,
              SteadyTime now);
  bool on_relay(std::span<const std::uint8_t> message, const EndpointId& source,
                const RelayUrl& relay, SteadyTime now);

  // Heartbeats, trust expiry and new probe rounds that are due.
  void tick(SteadyTime now);
  // When `tick` must run next; none while no peer is attached.
  std::optional<SteadyTime> next_deadline() const;

  DirectView view(const EndpointId& peer) const;

 private:
  struct Candidate {
    asio::ip::udp::endpoint addr;
    SteadyTime last_probe = SteadyTime::min();     // pinged for a call-me-maybe or a round
    SteadyTime last_pingback = SteadyTime::min();  // pinged because it pinged us
  };
  struct Ping {
    PunchTx tx{};
    asio::ip::udp::endpoint to;
    SteadyTime sent;
  };
  struct Peer {
    explicit Peer(PunchKey k) : key(std::move(k)) {}
    PunchKey key;
    int users = 0;
    std::optional<RelayUrl> relay;
    std::vector<Candidate> candidates;
    std::optional<asio::ip::udp::endpoint> path;  // the last validated address
    bool trusted = false;
    SteadyTime trusted_until{};
    SteadyTime next_heartbeat{};
    SteadyTime next_probe{};
    std::vector<Ping> pings;
  };

  // The attached peer an authentic message comes from, and the message; none otherwise.
  std::optional<std::pair<Peer*, PunchMessage>> open(std::span<const std::uint8_t> message,
                                                     const EndpointId& sender);
  Candidate* add_candidate(Peer& p, const asio::ip::udp::endpoint& addr);
  void probe(const EndpointId& id, Peer& p, SteadyTime now, bool reply_wanted);
  void send_ping(Peer& p, const asio::ip::udp::endpoint& to, SteadyTime now);
  void send_call_me_maybe(const EndpointId& id, Peer& p, bool reply_wanted);
  void on_call_me_maybe(const EndpointId& id, Peer& p, const PunchMessage& m, SteadyTime now);

  const SecretKey& key_;
  DirectPathsOut out_;
  std::vector<asio::ip::udp::endpoint> local_;
  std::unordered_map<EndpointId, Peer> peers_;
};

}  // namespace korvo_p2p::internal
