// korvo_p2p/router.h — the protocol router: accepts an endpoint's connections and hands each to
// the handler registered for its ALPN, on a thread of its own. It works on any StreamEndpoint,
// so the QUIC endpoint and the in-process transport are served alike. Admission has already run
// in the endpoint when a connection gets here.
//   auto router = korvo_p2p::RouterBuilder(endpoint)
//                     .accept("dasko/uhp/1", uhp)
//                     .accept("dasko/hub/1", hub)
//                     .spawn();
//   ...
//   (*router)->shutdown();
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "korvo_p2p/error.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p {

// The server side of one application protocol; one object serves all its connections, from
// several threads at once.
class ProtocolHandler {
 public:
  virtual ~ProtocolHandler() = default;
  // Serves one connection until it ends, on that connection's own thread. An error ends only
  // this connection: the router closes it.
  virtual std::expected<void, Error> accept(std::shared_ptr<Connection> connection) = 0;
  // Called once as the router shuts down, before the endpoint closes; must return promptly.
  virtual void shutdown() {}
};

struct RouterOptions {
  // Names of the accept loop's thread and of each connection's thread.
  std::string accept_thread = "korvo-p2p-accept";
  std::string connection_thread = "korvo-p2p-conn";
};

class Router {
 public:
  // Shuts down (see `shutdown`).
  ~Router();
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  // Stops accepting, shuts every handler down, closes the endpoint (which ends every connection
  // with `EndpointClosed`) and joins every thread the router started. Blocks until all that is
  // done; a second call waits for the first. Must not be called from a handler's thread (that
  // thread is then left to finish on its own).
  void shutdown();

  const std::shared_ptr<StreamEndpoint>& endpoint() const { return endpoint_; }

 private:
  friend class RouterBuilder;
  using Handlers = std::vector<std::pair<std::string, std::shared_ptr<ProtocolHandler>>>;
  Router(std::shared_ptr<StreamEndpoint> endpoint, Handlers handlers, RouterOptions options);

  void accept_loop();
  void serve(std::uint64_t id, std::shared_ptr<ProtocolHandler> handler,
             std::shared_ptr<Connection> connection);
  // Joins the threads of connections that have ended.
  void reap();
  std::shared_ptr<ProtocolHandler> handler_for(const std::string& alpn) const;

  const std::shared_ptr<StreamEndpoint> endpoint_;
  const Handlers handlers_;  // in the order they were registered
  const RouterOptions options_;
  std::thread accept_thread_;

  std::mutex shutdown_mu_;  // held through a whole shutdown, so a second one waits
  bool shut_down_ = false;  // guarded by shutdown_mu_

  std::mutex mu_;  // guards what follows
  bool stopping_ = false;
  std::uint64_t next_id_ = 0;
  std::unordered_map<std::uint64_t, std::thread> connections_;
  std::vector<std::uint64_t> finished_;  // connection threads that are done and may be joined
};

class RouterBuilder {
 public:
  explicit RouterBuilder(std::shared_ptr<StreamEndpoint> endpoint, RouterOptions options = {});

  // Serves `alpn` with `handler`. The endpoint must offer the same ALPNs (its ServeOptions);
  // a connection on an ALPN without a handler is closed. Registering an ALPN again replaces its
  // handler and keeps its place.
  RouterBuilder& accept(std::string alpn, std::shared_ptr<ProtocolHandler> handler);

  // Starts the accept loop; `Error::Transport{"router", …}` when its thread cannot be started.
  std::expected<std::unique_ptr<Router>, Error> spawn();

 private:
  std::shared_ptr<StreamEndpoint> endpoint_;
  RouterOptions options_;
  Router::Handlers handlers_;
};

}  // namespace korvo_p2p
