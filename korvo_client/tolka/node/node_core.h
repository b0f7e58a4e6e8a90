// korvo_client/tolka/node/node_core.h — what a node's handles share: the endpoint, the router
// and the blocking pool behind it, the connection cache, and the exchange of one request on it.
// Private to the node's files.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/node/blocking_pool.h"
#include "korvo_client/tolka/node/call_error.h"
#include "korvo_client/tolka/node/config.h"
#include "korvo_p2p/connection_cache.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/router.h"
#include "korvo_p2p/transport.h"

namespace korvo_client::tolka::node::internal {

struct NodeCore {
  using Clock = std::chrono::steady_clock;

  NodeCore(const NodeConfig& config, std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint,
           std::shared_ptr<korvo_p2p::Endpoint> quic, std::shared_ptr<BlockingPool> pool,
           std::unique_ptr<korvo_p2p::Router> router);
  // The router first (it closes the endpoint, which ends every connection and wakes every
  // waiter), then the pool, whose handlers then finish at once.
  ~NodeCore();
  NodeCore(const NodeCore&) = delete;
  NodeCore& operator=(const NodeCore&) = delete;

  // A stream to `peer` with `request` sent and the sending side finished: on the cached
  // connection, and when that fails (other than by running out of time) once more on a fresh
  // one. A failed dial is not tried again.
  std::expected<korvo_p2p::BiStream, CallError> open(const korvo_p2p::EndpointAddr& peer,
                                                     std::string_view request,
                                                     Clock::time_point deadline) const;

  // `open`, then the reply read to its end (at most `max_reply` bytes).
  std::expected<std::vector<std::uint8_t>, CallError> exchange(
      const korvo_p2p::EndpointAddr& peer, std::string_view request,
      Clock::time_point deadline) const;

  const NodeConfig config;
  const std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint;
  const std::shared_ptr<korvo_p2p::Endpoint> quic;  // the same endpoint, or null off QUIC
  const std::string id;
  const std::shared_ptr<BlockingPool> pool;
  std::unique_ptr<korvo_p2p::Router> router;
  mutable korvo_p2p::ConnectionCache cache;
};

}  // namespace korvo_client::tolka::node::internal
