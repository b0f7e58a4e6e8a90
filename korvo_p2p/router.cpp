// korvo_p2p/router.cpp — the accept loop and the per-connection threads. A connection thread
// that ends records itself as finished; the accept loop joins those on its next turn, so a
// long-running service does not pile up ended threads. The loop blocks in the endpoint's accept
// without a deadline: shutdown wakes it by closing the endpoint.
#include "korvo_p2p/router.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "korvo_client/thread_name.h"

namespace korvo_p2p {
namespace {

// The code a connection is closed with when nobody serves its protocol or its handler failed.
constexpr std::uint64_t kCloseWithoutReason = 0;

// Joins `t`, or lets it go when it is the calling thread (a shutdown from inside a handler).
void join_or_release(std::thread& t) {
  if (!t.joinable()) return;
  if (t.get_id() == std::this_thread::get_id()) {
    t.detach();
    return;
  }
  t.join();
}

}  // namespace

Router::Router(std::shared_ptr<StreamEndpoint> endpoint, Handlers handlers, RouterOptions options)
    : endpoint_(std::move(endpoint)),
      handlers_(std::move(handlers)),
      options_(std::move(options)) {}

Router::~Router() { shutdown(); }

std::shared_ptr<ProtocolHandler> Router::handler_for(const std::string& alpn) const {
  for (const auto& [name, handler] : handlers_) {
    if (name == alpn) return handler;
  }
  return nullptr;
}

void Router::accept_loop() {
  korvo_client::thread_name::set_current(options_.accept_thread);
  while (true) {
    auto next = endpoint_->accept();
    if (!next) {
      if (next.error().is<Error::TimedOut>()) continue;
      return;  // the endpoint closed
    }
    reap();
    std::shared_ptr<Connection> conn = std::move(*next);
    auto handler = handler_for(conn->alpn());
    if (!handler) {
      conn->close(kCloseWithoutReason, "");
      continue;
    }
    std::unique_lock lock(mu_);
    if (stopping_) {
      lock.unlock();
      conn->close(kCloseWithoutReason, "");
      continue;  // the endpoint is about to close and end this loop
    }
    const std::uint64_t id = next_id_++;
    try {
      connections_.emplace(id,
                           std::thread([this, id, handler, conn] { serve(id, handler, conn); }));
    } catch (const std::system_error&) {
      // No thread for this connection: it alone fails, the router keeps serving.
      lock.unlock();
      conn->close(kCloseWithoutReason, "");
    }
  }
}

void Router::serve(std::uint64_t id, std::shared_ptr<ProtocolHandler> handler,
                   std::shared_ptr<Connection> connection) {
  korvo_client::thread_name::set_current(options_.connection_thread);
  if (!handler->accept(connection)) connection->close(kCloseWithoutReason, "");
  // Drop our handles before reporting done, so the connection can close when nobody else holds
  // it.
  connection.reset();
  handler.reset();
  std::scoped_lock lock(mu_);
  finished_.push_back(id);
}

void Router::reap() {
  std::vector<std::thread> done;
  {
    std::scoped_lock lock(mu_);
    for (std::uint64_t id : finished_) {
      const auto it = connections_.find(id);
      if (it == connections_.end()) continue;
      done.push_back(std::move(it->second));
      connections_.erase(it);
    }
    finished_.clear();
  }
  for (auto& t : done) join_or_release(t);
}

void Router::shutdown() {
  std::scoped_lock whole(shutdown_mu_);
  if (shut_down_) return;
  shut_down_ = true;
  {
    std::scoped_lock lock(mu_);
    stopping_ = true;
  }
  // A handler registered for several ALPNs is shut down once.
  std::vector<ProtocolHandler*> seen;
  for (const auto& [alpn, handler] : handlers_) {
    if (!handler || std::find(seen.begin(), seen.end(), handler.get()) != seen.end()) continue;
    seen.push_back(handler.get());
    handler->shutdown();
  }
  endpoint_->close();
  join_or_release(accept_thread_);
  // The accept loop has ended, so no connection thread is added after this.
  std::unordered_map<std::uint64_t, std::thread> remaining;
  {
    std::scoped_lock lock(mu_);
    remaining.swap(connections_);
    finished_.clear();
  }
  for (auto& [id, t] : remaining) join_or_release(t);
}

RouterBuilder::RouterBuilder(std::shared_ptr<StreamEndpoint> endpoint, RouterOptions options)
    : endpoint_(std::move(endpoint)), options_(std::move(options)) {}

RouterBuilder& RouterBuilder::accept(std::string alpn, std::shared_ptr<ProtocolHandler> handler) {
  for (auto& [name, existing] : handlers_) {
    if (name == alpn) {
      existing = std::move(handler);
      return *this;
    }
  }
  handlers_.emplace_back(std::move(alpn), std::move(handler));
  return *this;
}

std::expected<std::unique_ptr<Router>, Error> RouterBuilder::spawn() {
  std::unique_ptr<Router> router(new Router(endpoint_, handlers_, options_));
  try {
    router->accept_thread_ = std::thread([r = router.get()] { r->accept_loop(); });
  } catch (const std::system_error& e) {
    // Nothing was started, so the caller keeps an endpoint that is still open.
    router->shut_down_ = true;
    return std::unexpected(
        Error::transport("router", fmt::format("cannot start the accept thread: {}", e.what())));
  }
  return router;
}

}  // namespace korvo_p2p
