// korvo_p2p/internal/direct_paths.cpp — the punch: who pings whom, when a pong validates an
// address, and when a silent path is given up.
#include "korvo_p2p/internal/direct_paths.h"

#include <sodium.h>

#include <algorithm>

namespace korvo_p2p::internal {
namespace {

// Addresses nobody can be reached at: offered by mistake or by a hostile peer.
bool reachable(const asio::ip::udp::endpoint& ep) {
  const auto a = ep.address();
  return ep.port() != 0 && !a.is_unspecified() && !a.is_multicast() &&
         !(a.is_v4() && a.to_v4() == asio::ip::address_v4::broadcast());
}

}  // namespace

DirectPaths::DirectPaths(const SecretKey& key, DirectPathsOut out)
    : key_(key), out_(std::move(out)) {}

void DirectPaths::attach(const EndpointId& peer, const std::optional<RelayUrl>& relay,
                         std::span<const asio::ip::udp::endpoint> candidates, SteadyTime now) {
  auto it = peers_.find(peer);
  const bool fresh = it == peers_.end();
  if (fresh) {
    auto key = PunchKey::derive(key_, peer);
    if (!key) return;  // not a key anybody can seal for: nothing to punch
    it = peers_.emplace(peer, Peer(std::move(*key))).first;
  }
  Peer& p = it->second;
  ++p.users;
  if (relay && !p.relay) p.relay = relay;
  for (const auto& c : candidates) add_candidate(p, c);
  if (fresh) probe(peer, p, now, true);
}

void DirectPaths::detach(const EndpointId& peer) {
  auto it = peers_.find(peer);
  if (it != peers_.end() && --it->second.users <= 0) peers_.erase(it);
}

void DirectPaths::revalidate(SteadyTime now) {
  for (auto& [id, p] : peers_) {
    p.trusted = false;
    // From the new network, a peer's ping is worth answering with one of ours at once, however
    // recently the old one was.
    for (auto& c : p.candidates) c.last_pingback = SteadyTime::min();
    probe(id, p, now, true);
  }
}

void DirectPaths::announce() {
  for (auto& [id, p] : peers_) {
    if (!p.trusted) send_call_me_maybe(id, p, false);
  }
}

std::optional<std::pair<DirectPaths::Peer*, PunchMessage>> DirectPaths::open(
    std::span<const std::uint8_t> message, const EndpointId& sender) {
  auto it = peers_.find(sender);
  if (it == peers_.end()) return std::nullopt;  // no connection to it: not ours to answer
  auto m = open_punch(message, it->second.key);
  if (!m) return std::nullopt;
  return std::pair{&it->second, std::move(*m)};
}

bool DirectPaths::on_udp(std::span<const std::uint8_t> message,
                         const asio::ip::udp::endpoint& from, SteadyTime now) {
  const auto sender = punch_sender(message);
  if (!sender) return false;
  auto opened = open(message, *sender);
  if (!opened) return false;
  auto& [p, m] = *opened;
  switch (m.type) {
    case PunchType::Ping: {
      out_.udp(from, seal_punch(PunchMessage::pong(m.tx), key_.public_id(), p->key));
      // The peer reaches us from there; pinging back opens our side of the path, and our pong
      // is what validates it for the peer. A replayed ping only earns a pong and, at most once
      // per spacing, a ping nobody else can answer.
      if (p->trusted && p->path == from) break;
      if (auto* c = add_candidate(*p, from); c && c->last_pingback + kPingSpacing <= now) {
        c->last_pingback = now;
        send_ping(*p, from, now);
      }
      break;
    }
    case PunchType::Pong: {
      // Only the answer to a ping still waiting, from the address it was sent to; it counts once.
      auto ping = std::find_if(p->pings.begin(), p->pings.end(),
                               [&](const Ping& w) { return w.tx == m.tx && w.to == from; });
      if (ping == p->pings.end()) break;
      p->pings.erase(ping);
      p->path = from;
      p->trusted = true;
      p->trusted_until = now + kTrustDuration;
      p->next_heartbeat = now + kHeartbeatInterval;
      break;
    }
    case PunchType::CallMeMaybe:
      on_call_me_maybe(*sender, *p, m, now);
      break;
  }
  return true;
}

bool DirectPaths::on_relay(std::span<const std::uint8_t> message, const EndpointId& source,
                           const RelayUrl& relay, SteadyTime now) {
  // The relay vouches for the source; the box for the sender. Both must name the same peer.
  const auto sender = punch_sender(message);
  if (!sender || *sender != source) return false;
  auto opened = open(message, source);
  if (!opened) return false;
  auto& [p, m] = *opened;
  if (!p->relay) p->relay = relay;
  switch (m.type) {
    case PunchType::Ping:
      out_.relay(source, &relay, seal_punch(PunchMessage::pong(m.tx), key_.public_id(), p->key));
      break;
    case PunchType::Pong:
      break;  // a pong through a relay proves no direct address
    case PunchType::CallMeMaybe:
      on_call_me_maybe(source, *p, m, now);
      break;
  }
  return true;
}

void DirectPaths::on_call_me_maybe(const EndpointId& id, Peer& p, const PunchMessage& m,
                                   SteadyTime now) {
  for (const auto& addr : m.addresses) {
    auto* c = add_candidate(p, addr);
    if (!c || c->last_probe + kPingSpacing > now) continue;
    c->last_probe = now;
    send_ping(p, addr, now);
  }
  if (m.reply_wanted) send_call_me_maybe(id, p, false);
}

void DirectPaths::tick(SteadyTime now) {
  for (auto& [id, p] : peers_) {
    std::erase_if(p.pings, [&](const Ping& w) { return w.sent + kPingTimeout <= now; });
    if (p.trusted && p.trusted_until <= now) {
      p.trusted = false;  // silent too long: back to the relay until an address answers
      p.next_probe = now;
    }
    if (p.trusted) {
      if (p.next_heartbeat <= now) {
        p.next_heartbeat = now + kHeartbeatInterval;
        send_ping(p, *p.path, now);
      }
    } else if (p.next_probe <= now) {
      probe(id, p, now, false);
    }
  }
}

std::optional<SteadyTime> DirectPaths::next_deadline() const {
  std::optional<SteadyTime> next;
  for (const auto& [id, p] : peers_) {
    const SteadyTime at = p.trusted ? std::min(p.trusted_until, p.next_heartbeat) : p.next_probe;
    if (!next || at < *next) next = at;
  }
  return next;
}

DirectView DirectPaths::view(const EndpointId& peer) const {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return {};
  const Peer& p = it->second;
  DirectView v;
  if (p.path) {
    v.last = &*p.path;
    v.ever_validated = true;
    if (p.trusted) v.trusted = &*p.path;
  }
  if (p.relay) v.relay = &*p.relay;
  return v;
}

DirectPaths::Candidate* DirectPaths::add_candidate(Peer& p, const asio::ip::udp::endpoint& addr) {
  if (!reachable(addr)) return nullptr;
  for (auto& c : p.candidates) {
    if (c.addr == addr) return &c;
  }
  if (p.candidates.size() >= kMaxCandidates) p.candidates.erase(p.candidates.begin());
  p.candidates.push_back(Candidate{addr});
  return &p.candidates.back();
}

void DirectPaths::probe(const EndpointId& id, Peer& p, SteadyTime now, bool reply_wanted) {
  p.next_probe = now + kReprobeInterval;
  send_call_me_maybe(id, p, reply_wanted);
  if (p.path) add_candidate(p, *p.path);
  // A round is this endpoint's own doing (a connection, the timer, a network change), so it
  // pings every address whatever the spacing; the spacing is for what messages ask.
  for (auto& c : p.candidates) {
    c.last_probe = now;
    send_ping(p, c.addr, now);
  }
}

void DirectPaths::send_ping(Peer& p, const asio::ip::udp::endpoint& to, SteadyTime now) {
  Ping ping{{}, to, now};
  randombytes_buf(ping.tx.data(), ping.tx.size());
  if (p.pings.size() >= kMaxPendingPings) p.pings.erase(p.pings.begin());
  p.pings.push_back(ping);
  out_.udp(to, seal_punch(PunchMessage::ping(ping.tx), key_.public_id(), p.key));
}

void DirectPaths::send_call_me_maybe(const EndpointId& id, Peer& p, bool reply_wanted) {
  PunchMessage m;
  m.type = PunchType::CallMeMaybe;
  m.addresses = local_;
  m.reply_wanted = reply_wanted;
  out_.relay(id, p.relay ? &*p.relay : nullptr, seal_punch(m, key_.public_id(), p.key));
}

}  // namespace korvo_p2p::internal
