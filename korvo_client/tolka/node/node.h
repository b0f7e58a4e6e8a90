// korvo_client/tolka/node/node.h — the chat node: this device on the peer-to-peer network. It
// owns an endpoint keyed by the identity key, serves every incoming stream on "korvo/tolka/1" to
// a `Service`, and makes the outgoing calls and watches, over one cached connection per peer.
// Every call blocks only its caller; none may be made on one of the node's own threads.
//   auto node = node::Node::start({.dir = home / "tolka"}, service);
//   if (!node) return show(node.error().message());
//   auto health = node->call(peer_addr, "health", Json::object());
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_client/idle_counters.h"
#include "korvo_client/json.h"
#include "korvo_client/tolka/node/call_error.h"
#include "korvo_client/tolka/node/config.h"
#include "korvo_client/tolka/node/service.h"
#include "korvo_client/tolka/node/start_error.h"
#include "korvo_client/tolka/node/watch.h"
#include "korvo_p2p/addr.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p {
class Endpoint;
}

namespace korvo_client::tolka::node {

namespace internal {
struct NodeCore;
}

// The node's two process-wide counters, read with idle::read: one per call and per watch, and
// one per connection attempt to a peer.
inline constexpr idle::Counter kCalls = idle::Counter::TolkaCalls;
inline constexpr idle::Counter kDials = idle::Counter::TolkaDials;

// A shared handle: copies share the node, and the last one to go shuts it down (the router and
// the endpoint close, the threads are joined; service calls still running are waited for).
class Node {
 public:
  // Loads or makes the identity key in `config.dir`, reads the relay list (before any socket is
  // bound), binds the QUIC endpoint and starts serving. Waits for nothing on the network: the
  // relays are reached in the background. A failed start leaves no thread behind.
  static std::expected<Node, StartError> start(NodeConfig config,
                                               std::shared_ptr<Service> service);

  // A node on an endpoint that is already bound (the in-process transport of tests), which must
  // serve `serve_options(config)`. Only the limits of `config` are used.
  static std::expected<Node, StartError> attach(
      std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint, std::shared_ptr<Service> service,
      const NodeConfig& config);

  // This device's ID: 64 lower-case hex digits.
  const std::string& id() const;
  // Where peers reach the node now, and the same as a ticket. On a transport other than QUIC
  // the address is the id alone.
  korvo_p2p::EndpointAddr addr() const;
  std::string ticket() const;

  // One request and its reply. The time limit covers dialling, sending and reading. A failure
  // to open or send on the cached connection is tried once more on a fresh one; after a
  // time-out or a failure the peer's connection is forgotten, after a refusal or an unreadable
  // reply it is kept. Counts in kCalls and adds a record to the network log.
  std::expected<Json, CallError> call(const korvo_p2p::EndpointAddr& peer,
                                      std::string_view method, const Json& params) const;

  // Sends the request and leaves the stream open for the peer's lines; the time limit covers
  // only the opening. Failures as for `call`.
  std::expected<WatchStream, CallError> watch(const korvo_p2p::EndpointAddr& peer,
                                              std::string_view method,
                                              const Json& params) const;

  // Drops the cached connection to `peer`. Calls and watches that hold it keep using it.
  void forget(const korvo_p2p::EndpointId& peer) const;

  // The cached connection to `peer` while it is open, else a fresh dial (counted in kDials)
  // that replaces it.
  std::expected<std::shared_ptr<korvo_p2p::Connection>, korvo_p2p::Error> connection(
      const korvo_p2p::EndpointAddr& peer, korvo_p2p::Deadline deadline = {}) const;

 private:
  explicit Node(std::shared_ptr<internal::NodeCore> core) : core_(std::move(core)) {}
  // Serves `endpoint` (`quic` when it is the QUIC endpoint) with a router and the blocking pool.
  static std::expected<Node, StartError> serve(std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint,
                                               std::shared_ptr<korvo_p2p::Endpoint> quic,
                                               std::shared_ptr<Service> service,
                                               const NodeConfig& config);

  std::shared_ptr<internal::NodeCore> core_;
};

}  // namespace korvo_client::tolka::node
