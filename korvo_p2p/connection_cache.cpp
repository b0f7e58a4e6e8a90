// korvo_p2p/connection_cache.cpp — get-or-dial. Replaced and forgotten connections are released
// after the lock is let go: dropping the last handle of a connection may close it, which must not
// happen under the cache's lock.
#include "korvo_p2p/connection_cache.h"

#include <utility>

namespace korvo_p2p {

ConnectionCache::ConnectionCache(Dial dial) : dial_(std::move(dial)) {}

std::expected<std::shared_ptr<Connection>, Error> ConnectionCache::get(const EndpointAddr& addr,
                                                                       Deadline deadline) {
  {
    std::scoped_lock lock(mu_);
    const auto it = entries_.find(addr.id);
    if (it != entries_.end() && it->second && !it->second->close_reason()) return it->second;
  }
  auto conn = dial_(addr, deadline);
  if (!conn) return std::unexpected(conn.error());
  std::shared_ptr<Connection> replaced;
  {
    std::scoped_lock lock(mu_);
    replaced = std::exchange(entries_[addr.id], *conn);
  }
  return *conn;
}

void ConnectionCache::forget(const EndpointId& id) {
  std::shared_ptr<Connection> removed;
  {
    std::scoped_lock lock(mu_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    removed = std::move(it->second);
    entries_.erase(it);
  }
}

std::shared_ptr<Connection> ConnectionCache::cached(const EndpointId& id) const {
  std::scoped_lock lock(mu_);
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second;
}

}  // namespace korvo_p2p
