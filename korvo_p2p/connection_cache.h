// korvo_p2p/connection_cache.h — one live connection per peer id, dialled on first use and shared
// by every later call to that peer. The lock covers only the lookup, the insert and the removal,
// never a dial, so a slow peer holds up nobody else.
//   ConnectionCache cache([&](const EndpointAddr& a, Deadline d) {
//     return endpoint->connect(a, "korvo/tolka/1", d);
//   });
//   auto conn = cache.get(peer_addr, deadline);
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p {

class ConnectionCache {
 public:
  // Makes a new connection to `addr` (a real dial, counted by the caller if it counts dials).
  using Dial = std::function<std::expected<std::shared_ptr<Connection>, Error>(
      const EndpointAddr& addr, Deadline deadline)>;

  explicit ConnectionCache(Dial dial);

  // The cached connection to `addr.id` while it has no close reason; otherwise a fresh dial,
  // which then replaces whatever was cached for the id (a closed entry stays until then). The
  // key is the id alone: calls with other address hints share the connection. A failed dial is
  // returned as it is and caches nothing. Two first calls at once may both dial; the later
  // insert wins and each call gets its own connection. Safe from any thread.
  std::expected<std::shared_ptr<Connection>, Error> get(const EndpointAddr& addr,
                                                        Deadline deadline = {});

  // Drops the cached connection to `id`, if any. Holders of it keep using it; only later calls
  // dial anew.
  void forget(const EndpointId& id);

  // The connection cached for `id` (open or not), without dialling.
  std::shared_ptr<Connection> cached(const EndpointId& id) const;

 private:
  const Dial dial_;
  mutable std::mutex mu_;  // guards entries_; never held across a dial or a drop
  std::unordered_map<EndpointId, std::shared_ptr<Connection>> entries_;
};

}  // namespace korvo_p2p
