// korvo_p2p/paths.cpp — the paths' glue: which way each datagram goes, hole-punching messages
// and probe answers told apart from QUIC, the relay probes, and one timer for the punch's
// heartbeats and the probes' retries.
#include "korvo_p2p/paths.h"

#include <sodium.h>

#include <asio/steady_timer.hpp>

#include <algorithm>
#include <limits>
#include <utility>

#include "korvo_p2p/internal/direct_paths.h"
#include "korvo_p2p/lookup.h"
#include "korvo_p2p/relay_client.h"

namespace korvo_p2p {
namespace {

using Clock = std::chrono::steady_clock;
using Udp = asio::ip::udp;

// The probe's answers and the punch's messages clear this bit of the first byte, which QUIC
// sets. ngtcp2 always offers the peer to grease it (RFC 9287), though, so a datagram with the
// bit clear is still QUIC unless it proves to be one of ours: an answer to a waiting probe, or
// a message that opens with a peer's key.
constexpr std::uint8_t kQuicFixedBit = 0x40;
// An unanswered probe is sent again after a while, a few times: UDP may lose it.
constexpr std::chrono::seconds kProbeRetry{1};
constexpr int kProbeTries = 3;

bool contains(const std::vector<Udp::endpoint>& list, const Udp::endpoint& ep) {
  return std::find(list.begin(), list.end(), ep) != list.end();
}

}  // namespace

struct Paths::Timer {
  explicit Timer(const asio::any_io_executor& ex) : timer(ex) {}
  asio::steady_timer timer;
};

Paths::Paths(asio::any_io_executor strand, PathsCallbacks callbacks)
    : strand_(std::move(strand)),
      callbacks_(std::move(callbacks)),
      timer_(std::make_unique<Timer>(strand_)),
      alive_(std::make_shared<bool>(true)) {}

Paths::~Paths() { close(); }

std::expected<std::unique_ptr<Paths>, Error> Paths::open(asio::any_io_executor strand,
                                                         PathsOptions options,
                                                         PathsCallbacks callbacks) {
  std::unique_ptr<Paths> p(new Paths(strand, std::move(callbacks)));
  p->key_ = options.key;
  p->secret_ = std::move(options.secret);
  if (options.bind_addr) {
    auto port = options.udp_port ? options.udp_port(strand, *options.bind_addr)
                                 : open_udp_port(strand, *options.bind_addr);
    if (!port) return std::unexpected(port.error());
    p->port_ = std::move(*port);
    p->local_ = p->port_->local_endpoint();
    Paths* self = p.get();
    internal::DirectPathsOut out;
    out.udp = [self](const Udp::endpoint& to, std::span<const std::uint8_t> m) {
      self->port_->send(to, m, m.size());
    };
    out.relay = [self](const EndpointId& peer, const RelayUrl* relay,
                       std::span<const std::uint8_t> m) {
      self->send_relay_message(peer, relay, m);
    };
    p->direct_ = std::make_unique<internal::DirectPaths>(*options.key, std::move(out));
    p->addresses_ = p->port_->addresses();
    p->direct_->set_local(p->addresses_);
    std::weak_ptr<bool> alive = p->alive_;
    UdpPortEvents events;
    events.on_datagram = [self, alive](std::span<const std::uint8_t> d, const Udp::endpoint& from) {
      if (!alive.expired()) self->on_port_datagram(d, from);
    };
    events.on_batch_end = [self, alive] {
      if (!alive.expired()) self->callbacks_.on_batch_end();
    };
    events.on_addresses_changed = [self, alive] {
      if (!alive.expired()) self->on_network_change();
    };
    p->port_->start(std::move(events));
  }
  for (const auto& url : options.relays) {
    if (p->relays_.contains(url.text())) continue;
    p->configured_.push_back(url);
    p->relay_for(url);
  }
  return p;
}

bool Paths::is_configured(const RelayUrl& url) const {
  return std::find(configured_.begin(), configured_.end(), url) != configured_.end();
}

RelayClient& Paths::relay_for(const RelayUrl& url) {
  auto it = relays_.find(url.text());
  if (it != relays_.end()) return *it->second;
  std::weak_ptr<bool> alive = alive_;
  RelayClientCallbacks cb;
  cb.on_datagram = [this, alive, url](const EndpointId& source,
                                      std::span<const std::uint8_t> datagram) {
    if (!alive.expired()) on_relay_datagram(datagram, source, url);
  };
  cb.on_state = [this, alive, url](bool up, const std::string&) {
    if (alive.expired()) return;
    if (up && is_configured(url)) probe_relay(url);
    if (callbacks_.on_relay_state) callbacks_.on_relay_state();
  };
  cb.on_batch_end = [this, alive] {
    if (!alive.expired()) callbacks_.on_batch_end();
  };
  cb.on_room = [this, alive] {
    if (alive.expired()) return;
    if (callbacks_.on_relay_room) callbacks_.on_relay_room();
  };
  // The secret belongs to the relays this endpoint was configured with; a relay named by a
  // peer's address is somebody else's and never sees it.
  auto client = RelayClient::start(strand_, url, *key_,
                                   is_configured(url) ? secret_ : std::nullopt, std::move(cb));
  return *relays_.emplace(url.text(), std::move(client)).first->second;
}

void Paths::on_port_datagram(std::span<const std::uint8_t> d, const Udp::endpoint& from) {
  if (!d.empty() && (d[0] & kQuicFixedBit) == 0) {
    bool ours = false;
    if (auto reply = relay_proto::parse_probe_reply(d)) {
      ours = on_probe_reply(*reply, from);
    } else {
      ours = direct_->on_udp(d, from, Clock::now());
    }
    if (ours) {
      schedule();
      return;
    }
  }
  callbacks_.on_udp(d, from);
}

void Paths::on_relay_datagram(std::span<const std::uint8_t> d, const EndpointId& source,
                              const RelayUrl& url) {
  if (!d.empty() && (d[0] & kQuicFixedBit) == 0 && direct_ &&
      direct_->on_relay(d, source, url, Clock::now())) {
    schedule();
    return;
  }
  callbacks_.on_relay(d, source, url);
}

void Paths::send_relay_message(const EndpointId& peer, const RelayUrl* relay,
                               std::span<const std::uint8_t> message) {
  if (relay != nullptr) {
    relay_for(*relay).send(peer, message);
    return;
  }
  // Nobody said where the peer is: every relay of ours that is up carries it; where the peer is
  // not logged in, the relay answers "gone" and that is all.
  for (const auto& url : configured_) {
    auto& client = relay_for(url);
    if (client.connected()) client.send(peer, message);
  }
}

void Paths::send(const Route& route, std::span<const std::uint8_t> datagrams, std::size_t segment) {
  internal::DirectView view;
  if (route.peer && direct_) view = direct_->view(*route.peer);
  if (view.trusted) {
    port_->send(*view.trusted, datagrams, segment);
    return;
  }
  const RelayUrl* relay = route.relay ? &*route.relay : view.relay;
  const bool by_relay = relay != nullptr && route.peer;
  // Addresses nobody has validated get QUIC only until the punch has found a path once, or
  // when no relay can carry it; after that the relay alone waits for a path to answer again.
  if (port_ && (!by_relay || !view.ever_validated)) {
    for (const auto& to : route.candidates) port_->send(to, datagrams, segment);
    if (view.last && !contains(route.candidates, *view.last)) {
      port_->send(*view.last, datagrams, segment);
    }
  }
  if (!by_relay) return;
  auto& client = relay_for(*relay);
  for (std::size_t at = 0; at < datagrams.size(); at += segment) {
    client.send(*route.peer, datagrams.subspan(at, std::min(segment, datagrams.size() - at)));
  }
}

std::size_t Paths::room(const Route& route) {
  internal::DirectView view;
  if (route.peer && direct_) view = direct_->view(*route.peer);
  const RelayUrl* relay = route.relay ? &*route.relay : view.relay;
  if (view.trusted || relay == nullptr || !route.peer) {
    return std::numeric_limits<std::size_t>::max();
  }
  auto it = relays_.find(relay->text());
  return it == relays_.end() ? RelayClient::kMaxQueuedDatagrams : it->second->room();
}

void Paths::attach(const Route& route) {
  if (!route.peer || !direct_) return;
  direct_->attach(*route.peer, route.relay, route.candidates, Clock::now());
  schedule();
}

void Paths::detach(const EndpointId& peer) {
  if (direct_) direct_->detach(peer);
}

void Paths::lookup(const EndpointId& id, std::function<void(std::optional<RelayUrl>)> done) {
  std::vector<std::shared_ptr<RelayClient>> asked;
  for (const auto& url : configured_) asked.push_back(relays_.at(url.text()));
  lookup_endpoint(asked, id, std::move(done));
}

std::optional<RelayUrl> Paths::home_relay() const {
  for (const auto& url : configured_) {
    auto it = relays_.find(url.text());
    if (it != relays_.end() && it->second->connected()) return url;
  }
  return std::nullopt;
}

void Paths::probe_relay(const RelayUrl& url) {
  if (!port_) return;
  auto to = relay_for(url).probe_address();
  // A port of one family cannot reach a relay of the other.
  if (!to || to->protocol() != port_->local_endpoint().protocol()) return;
  std::erase_if(probes_, [&](const Probe& p) { return p.relay == url; });
  Probe probe{{}, *to, url, 0, {}};
  randombytes_buf(probe.tx.data(), probe.tx.size());
  probes_.push_back(std::move(probe));
  send_probe(probes_.back());
  schedule();
}

void Paths::send_probe(Probe& probe) {
  ++probe.tries;
  probe.sent = Clock::now();
  const auto bytes = relay_proto::encode_probe(probe.tx);
  port_->send(probe.to, bytes, bytes.size());
}

bool Paths::on_probe_reply(const relay_proto::ProbeReply& reply, const Udp::endpoint& from) {
  // Only the relay that was asked, answering this very probe, tells us where we are.
  auto it = std::find_if(probes_.begin(), probes_.end(), [&](const Probe& p) {
    return p.tx == reply.tx && p.to == from;
  });
  if (it == probes_.end()) return false;
  reflexive_[it->relay.text()] = reply.observed;
  probes_.erase(it);
  refresh_addresses(false);
  return true;
}

void Paths::on_network_change() {
  // What the relays saw belongs to the network we left; ask them again.
  reflexive_.clear();
  probes_.clear();
  refresh_addresses(true);
  for (const auto& url : configured_) {
    if (relay_for(url).connected()) probe_relay(url);
  }
}

void Paths::refresh_addresses(bool changed_network) {
  std::vector<Udp::endpoint> now = port_->addresses();
  for (const auto& [url, seen] : reflexive_) {
    if (!contains(now, seen)) now.push_back(seen);
  }
  bool grew = false;
  for (const auto& ep : now) grew = grew || !contains(addresses_, ep);
  if (now != addresses_) {
    addresses_ = std::move(now);
    direct_->set_local(addresses_);
    if (callbacks_.on_addresses) callbacks_.on_addresses();
  }
  if (changed_network) {
    direct_->revalidate(Clock::now());
  } else if (grew) {
    direct_->announce();
  }
  schedule();
}

void Paths::schedule() {
  if (!direct_) return;
  auto next = direct_->next_deadline();
  for (const auto& p : probes_) {
    const auto at = p.sent + kProbeRetry;
    if (!next || at < *next) next = at;
  }
  // A timer that fires early only finds nothing due, so a later deadline keeps the armed one.
  if (!next || (armed_ && *armed_ <= *next)) return;
  armed_ = next;
  timer_->timer.expires_at(*next);
  std::weak_ptr<bool> alive = alive_;
  timer_->timer.async_wait([this, alive](const asio::error_code& ec) {
    if (ec || alive.expired()) return;
    armed_.reset();
    on_timer();
  });
}

void Paths::on_timer() {
  const auto now = Clock::now();
  direct_->tick(now);
  for (auto it = probes_.begin(); it != probes_.end();) {
    if (it->sent + kProbeRetry > now) {
      ++it;
    } else if (it->tries >= kProbeTries) {
      it = probes_.erase(it);  // the relay does not answer probes: no address from it
    } else {
      send_probe(*it++);
    }
  }
  schedule();
}

void Paths::close() {
  alive_.reset();
  if (timer_) timer_->timer.cancel();
  for (auto& [url, client] : relays_) client->stop();
  relays_.clear();
  if (port_) {
    port_->close();
    port_.reset();
  }
  direct_.reset();
}

}  // namespace korvo_p2p
