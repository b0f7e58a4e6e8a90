// korvo_p2p/endpoint_routing.cpp — the routing of each datagram, from a UDP socket or a relay,
// to its connection's record by connection id, and the settling of records after a batch.
#include <algorithm>
#include <string>

#include "korvo_p2p/internal/conn_record.h"
#include "korvo_p2p/internal/endpoint_core.h"

namespace korvo_p2p::internal {
namespace {

// Connections still in their handshake; a flood of Initials beyond this is dropped, so that
// strangers cannot make the endpoint hold unbounded TLS state.
constexpr std::size_t kMaxHandshaking = 256;

std::string cid_key(std::span<const std::uint8_t> cid) { return {cid.begin(), cid.end()}; }

}  // namespace

void EndpointCore::route_cid(std::span<const std::uint8_t> cid,
                             const std::shared_ptr<ConnRecord>& rec) {
  by_cid_[cid_key(cid)] = rec;
}

void EndpointCore::unroute_cid(std::span<const std::uint8_t> cid) { by_cid_.erase(cid_key(cid)); }

void EndpointCore::forget(const std::shared_ptr<ConnRecord>& rec) {
  // The client's first destination id, which we never handed out, may still point here.
  std::erase_if(by_cid_, [&](const auto& kv) { return kv.second.lock() == rec; });
  records_.erase(rec.get());
}

void EndpointCore::on_udp(std::span<const std::uint8_t> d, const Udp::endpoint& from) {
  on_datagram(d, from, nullptr, nullptr);
}

void EndpointCore::on_relay(std::span<const std::uint8_t> d, const EndpointId& source,
                            const RelayUrl& url) {
  on_datagram(d, std::nullopt, &source, &url);
}

void EndpointCore::on_datagram(std::span<const std::uint8_t> d,
                               const std::optional<Udp::endpoint>& from, const EndpointId* source,
                               const RelayUrl* url) {
  if (shut_down_) return;
  auto ids = decode_packet_ids(d);
  if (!ids) return;
  std::shared_ptr<ConnRecord> rec;
  if (auto it = by_cid_.find(cid_key(ids->dcid)); it != by_cid_.end()) rec = it->second.lock();
  if (!rec) {
    if (!ids->long_header || !is_connection_initial(d) || handshaking_ >= kMaxHandshaking) return;
    Route route;
    if (from) route.candidates.push_back(*from);
    if (source != nullptr && url != nullptr) {
      route.peer = *source;
      route.relay = *url;
    }
    auto shared = std::make_shared<ConnShared>();
    rec = std::make_shared<ConnRecord>(shared_from_this(), shared, std::move(route));
    auto quic = QuicConnection::server(creds_, config_.serve.alpns, d, *rec, settings_);
    if (!quic) return;
    rec->quic_ = std::move(*quic);
    rec->link_ = std::make_shared<Link>(shared_from_this(), rec);
    records_[rec.get()] = rec;
    ++handshaking_;
    rec->handshaking_ = true;
    route_cid(ids->dcid, rec);
    for (const auto& cid : rec->quic_->source_ids()) route_cid(cid, rec);
    rec->attach_paths();  // known through a relay: punching can start before the handshake ends
  }
  rec->receive(d, from, source, url);
  dirty_.push_back(rec);
}

void EndpointCore::wait_for_room(const std::shared_ptr<ConnRecord>& rec) {
  for (const auto& w : waiting_for_room_) {
    if (w.lock() == rec) return;
  }
  waiting_for_room_.push_back(rec);
}

void EndpointCore::on_relay_room() {
  for (const auto& w : std::exchange(waiting_for_room_, {})) {
    if (auto rec = w.lock(); rec && !rec->finished_) rec->settle();
  }
}

void EndpointCore::on_batch_end() {
  auto dirty = std::exchange(dirty_, {});
  std::vector<const ConnRecord*> settled;
  for (const auto& w : dirty) {
    auto rec = w.lock();
    if (!rec || rec->finished_) continue;
    // Several datagrams of one connection in a batch: settle it once.
    if (std::find(settled.begin(), settled.end(), rec.get()) != settled.end()) continue;
    settled.push_back(rec.get());
    rec->settle();
  }
}

}  // namespace korvo_p2p::internal
