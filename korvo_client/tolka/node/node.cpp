// korvo_client/tolka/node/node.cpp — starting the node, and its calls, watches and cache.
#include "korvo_client/tolka/node/node.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/netlog.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/node/inbound.h"
#include "korvo_client/tolka/node/node_core.h"
#include "korvo_client/tolka/wire.h"
#include "korvo_p2p/ticket.h"

namespace korvo_client::tolka::node {
namespace {

using korvo_p2p::BiStream;
using korvo_p2p::EndpointAddr;
using Clock = std::chrono::steady_clock;

// The span only points at the text, so the text must outlive it. In `call` and `watch` the request
// is a named local that lives until the sending is over.
std::span<const std::uint8_t> text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Also a view: `call` keeps `body` alive while `parse_reply` reads through it.
std::string_view bytes_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The layer's time-out is the call's; any other failure is the peer being out of reach.
CallError call_failure(const korvo_p2p::Error& error) {
  if (error.is<korvo_p2p::Error::TimedOut>()) return CallError::timed_out();
  return CallError::unreachable(error.message());
}

// One deadline, a point in time, covers both waits: what `open_bi` uses up is no longer there for
// `write_all`.
std::expected<BiStream, CallError> open_stream(korvo_p2p::Connection& connection,
                                               std::string_view request,
                                               Clock::time_point deadline) {
  auto stream = connection.open_bi(deadline);
  if (!stream) return std::unexpected(call_failure(stream.error()));
  if (auto written = stream->send->write_all(text_bytes(request), deadline); !written) {
    return std::unexpected(call_failure(written.error()));
  }
  // Finishing marks the end of the request. A peer that reads to the end before it answers would
  // otherwise go on waiting. A failure here counts as unreachable, so `NodeCore::open` may try
  // again.
  if (!stream->send->finish()) return std::unexpected(CallError::unreachable("closed stream"));
  return std::move(*stream);
}

// The network log names a chat peer by the first five bytes of its ID.
std::string short_id(const korvo_p2p::EndpointId& id) { return id.to_string().substr(0, 10); }

// Binding can fail in two ways, by a returned error or by a thrown `std::system_error`. Both
// become a `StartError`, so `Node::start` has one kind of failure to pass on.
std::expected<std::shared_ptr<korvo_p2p::Endpoint>, StartError> bind_endpoint(
    korvo_p2p::EndpointConfig config) {
  try {
    auto endpoint = korvo_p2p::Endpoint::bind(std::move(config));
    if (!endpoint) return std::unexpected(StartError::endpoint(endpoint.error().message()));
    return std::move(*endpoint);
  } catch (const std::system_error& e) {
    // A network thread could not be started; the endpoint joined those that were.
    return std::unexpected(StartError::endpoint(e.what()));
  }
}

}  // namespace

namespace internal {

// The parameters have other names than the members on purpose of lookup: `endpoint` in the
// initialisers for `id` and `cache` is the member, already set because it is declared before them.
// The parameter `stream_endpoint` is moved from by then, so keep the declaration order in the
// header.
NodeCore::NodeCore(const NodeConfig& node_config,
                   std::shared_ptr<korvo_p2p::StreamEndpoint> stream_endpoint,
                   std::shared_ptr<korvo_p2p::Endpoint> quic_endpoint,
                   std::shared_ptr<BlockingPool> blocking_pool,
                   std::unique_ptr<korvo_p2p::Router> started_router)
    : config(node_config),
      endpoint(std::move(stream_endpoint)),
      quic(std::move(quic_endpoint)),
      id(endpoint->id().to_string()),
      pool(std::move(blocking_pool)),
      router(std::move(started_router)),
      cache([ep = endpoint](const EndpointAddr& addr, korvo_p2p::Deadline deadline) {
        // Counted before the connect, so a dial that fails counts too. The lambda holds its own
        // shared pointer to the endpoint and does not reach back into the core.
        idle::add(kDials);
        return ep->connect(addr, kAlpn, deadline);
      }) {}

// Both calls run in the body, before any member is destroyed, so handlers that are still finishing
// find the endpoint and the pool in place. `router` is used without a check, so a core must never
// be built with a null one.
NodeCore::~NodeCore() {
  router->shutdown();
  pool->shutdown();
}

// At most two passes, both against the same deadline. If the cached connection turns out dead on
// the first, it is forgotten and the second dials; whatever the second pass gives is returned,
// good or bad.
std::expected<BiStream, CallError> NodeCore::open(const EndpointAddr& peer,
                                                  std::string_view request,
                                                  Clock::time_point deadline) const {
  for (int attempt = 1;; ++attempt) {
    auto connection = cache.get(peer, deadline);
    if (!connection) return std::unexpected(call_failure(connection.error()));
    auto stream = open_stream(**connection, request, deadline);
    // `stream` is tested first because `error()` may only be read on a failure. A time-out ends
    // the loop at once, since the shared deadline has passed and a second attempt would have no
    // time left.
    if (stream || attempt == 2 || stream.error().kind() == CallError::Kind::TimedOut) {
      return stream;
    }
    cache.forget(peer.id);  // so that the second attempt dials afresh
  }
}

// Only `open` tries twice. Once the request has been sent in full the peer may have acted on it,
// so a failed read is reported and the request is not sent again.
std::expected<std::vector<std::uint8_t>, CallError> NodeCore::exchange(
    const EndpointAddr& peer, std::string_view request, Clock::time_point deadline) const {
  auto stream = open(peer, request, deadline);
  if (!stream) return std::unexpected(stream.error());
  auto body = stream->recv->read_to_end(config.max_reply, deadline);
  if (body) return std::move(*body);
  const korvo_p2p::Error& error = body.error();
  if (error.is<korvo_p2p::Error::TimedOut>()) return std::unexpected(CallError::timed_out());
  // An over-long reply keeps the layer's own message, while other read failures get the "read
  // error: " prefix. Both are of the unreachable kind, so `call` then forgets the connection.
  if (error.is<korvo_p2p::Error::TooLong>()) {
    return std::unexpected(CallError::unreachable(error.message()));  // "stream too long"
  }
  return std::unexpected(CallError::unreachable("read error: " + error.message()));
}

}  // namespace internal

std::expected<Node, StartError> Node::start(NodeConfig config, std::shared_ptr<Service> service) {
  auto key = load_or_create_key(config.dir / kKeyFileName);
  if (!key) return std::unexpected(key.error());
  auto relays = relay_options(config.relays);
  if (!relays) return std::unexpected(relays.error());

  korvo_p2p::EndpointConfig endpoint_config;
  endpoint_config.key = std::move(*key);
  endpoint_config.relays = std::move(*relays);
  // Here `start` does for itself what `attach` asks of its caller.
  endpoint_config.serve = serve_options(config);
  endpoint_config.bind_addr = config.bind_addr;
  endpoint_config.thread_name = std::string(kThreadName);
  // `hardware_concurrency` may return 0 when the number is not known, and the maximum turns that
  // into 1; a result of 8 stays 8.
  endpoint_config.threads = std::max(1u, std::thread::hardware_concurrency());
  auto endpoint = bind_endpoint(std::move(endpoint_config));
  if (!endpoint) return std::unexpected(endpoint.error());
  // The same endpoint goes in twice: once as the general interface that is served, once as the
  // QUIC endpoint that `addr` asks for its full address.
  return serve(*endpoint, *endpoint, std::move(service), config);
}

std::expected<Node, StartError> Node::attach(std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint,
                                             std::shared_ptr<Service> service,
                                             const NodeConfig& config) {
  // The null QUIC endpoint is what makes `addr`, and so `ticket`, fall back to the id alone.
  return serve(std::move(endpoint), nullptr, std::move(service), config);
}

std::expected<Node, StartError> Node::serve(std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint,
                                            std::shared_ptr<korvo_p2p::Endpoint> quic,
                                            std::shared_ptr<Service> service,
                                            const NodeConfig& config) {
  // The pool is shared: `Inbound` gets it for the requests, and the core keeps it so that its
  // destructor can shut it down.
  auto pool = std::make_shared<BlockingPool>(BlockingPoolOptions{std::string(kThreadName)});
  auto inbound = std::make_shared<Inbound>(
      std::move(service), pool, RequestLimits{config.max_request, config.request_timeout});
  korvo_p2p::RouterOptions threads{std::string(kThreadName), std::string(kThreadName)};
  auto router = korvo_p2p::RouterBuilder(endpoint, std::move(threads))
                    .accept(std::string(kAlpn), std::move(inbound))
                    .spawn();
  // No core exists yet at this point, so its destructor, which needs a router, does not run on
  // this path.
  if (!router) return std::unexpected(StartError::endpoint(router.error().message()));
  return Node(std::make_shared<internal::NodeCore>(config, std::move(endpoint), std::move(quic),
                                                   std::move(pool), std::move(*router)));
}

// The reference points into the shared core and is good only while some handle keeps that core
// alive.
const std::string& Node::id() const { return core_->id; }

EndpointAddr Node::addr() const {
  // Asked afresh on each call, so two calls may give different addresses; a ticket made earlier
  // does not follow the change.
  if (core_->quic) return core_->quic->addr();
  return EndpointAddr{core_->endpoint->id(), std::nullopt, {}};
}

std::string Node::ticket() const { return korvo_p2p::to_ticket(addr()); }

std::expected<Json, CallError> Node::call(const EndpointAddr& peer, std::string_view method,
                                          const Json& params) const {
  idle::add(kCalls);
  const auto start = Clock::now();
  const std::string request = wire::request(method, params);
  // `start` is both the base of the deadline and the log's starting time. With a limit of 10 s, a
  // dial of 3 s and a send of 1 s leave 6 s for reading the reply.
  auto body = core_->exchange(peer, request, start + core_->config.call_timeout);
  // Recorded before the reply is parsed, so the log's outcome says only whether a whole reply
  // arrived. A refusal or an unreadable reply is still logged as a success.
  netlog::record(netlog::Kind::ChatPeer, std::string(method), short_id(peer.id), start,
                 body.has_value());
  if (!body) {
    // `open` forgets only after a failed first attempt. This also drops the connection after a
    // second failure, a time-out or a failed read, so the next call dials.
    forget(peer.id);
    return std::unexpected(body.error());
  }
  auto reply = wire::parse_reply(bytes_text(*body));
  if (!reply) return std::unexpected(CallError::unreadable());
  // The refusal has to be ruled out first: `std::get<Json>` below throws if the variant holds a
  // `WireError`.
  if (auto* refusal = std::get_if<wire::WireError>(&*reply)) {
    return std::unexpected(CallError::refused(std::move(*refusal)));
  }
  return std::move(std::get<Json>(*reply));
}

std::expected<WatchStream, CallError> Node::watch(const EndpointAddr& peer,
                                                  std::string_view method,
                                                  const Json& params) const {
  idle::add(kCalls);
  const auto start = Clock::now();
  const std::string request = wire::request(method, params);
  // Success means only that the request was sent. Nothing of the peer's answer has been read, so a
  // refusal cannot show up here; it can only come through the stream.
  auto stream = core_->open(peer, request, start + core_->config.call_timeout);
  netlog::record(netlog::Kind::ChatPeer, std::string(method), short_id(peer.id), start,
                 stream.has_value());
  if (!stream) {
    forget(peer.id);
    return std::unexpected(stream.error());
  }
  return WatchStream(core_, std::move(*stream),
                     {.max_line = core_->config.max_watch_line, .chunk = core_->config.watch_chunk});
}

// Can be const because `cache` is a mutable member of the core.
void Node::forget(const korvo_p2p::EndpointId& peer) const { core_->cache.forget(peer); }

// Goes straight to the cache: it adds nothing to kCalls or the network log, and its failure is the
// layer's own error, not a `CallError`.
std::expected<std::shared_ptr<korvo_p2p::Connection>, korvo_p2p::Error> Node::connection(
    const EndpointAddr& peer, korvo_p2p::Deadline deadline) const {
  return core_->cache.get(peer, deadline);
}

}  // namespace korvo_client::tolka::node
