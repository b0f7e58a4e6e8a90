// korvo_p2p/mem_transport.h — an in-process stream transport for tests: endpoints on one shared
// `MemNetwork` dial each other by id, with the same contract as the QUIC endpoint (transport.h):
// ALPN and id checks at the "handshake", admission before accept, application close codes and
// reasons, finish / stop / reset, a bounded per-stream buffer that blocks a writer whose reader
// does not read, and the acceptor's limit of concurrent incoming streams.
//   auto net = korvo_p2p::MemNetwork::create();
//   auto server = net->bind(server_key, {.alpns = {"korvo/tolka/1"}});
//   auto client = net->bind(client_key, {});
//   auto conn = client->connect(server->addr(), "korvo/tolka/1");
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "korvo_p2p/keys.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p {

namespace internal {
struct MemEndpointCore;
}

struct MemNetworkOptions {
  // Bytes one direction of a stream holds before its writer waits for the reader. Small enough
  // that tests see back-pressure, large enough that ordinary replies pass in one write.
  std::size_t stream_window = 64 * 1024;
};

class MemEndpoint;

// The shared "network": a directory of bound endpoints by id. Safe from any thread.
class MemNetwork : public std::enable_shared_from_this<MemNetwork> {
 public:
  static std::shared_ptr<MemNetwork> create(MemNetworkOptions options = {});

  // An endpoint keyed by `key` that serves `serve`. A later bind of the same id takes over
  // dials to that id (as a newer login does on a relay); the older endpoint keeps its
  // connections. Dropping the endpoint closes it.
  std::shared_ptr<MemEndpoint> bind(const SecretKey& key, ServeOptions serve);

  const MemNetworkOptions& options() const { return options_; }

 private:
  friend class MemEndpoint;
  explicit MemNetwork(MemNetworkOptions options) : options_(options) {}

  // The live endpoint bound to `id`, or null.
  std::shared_ptr<internal::MemEndpointCore> find(const EndpointId& id);
  void unbind(const EndpointId& id, const internal::MemEndpointCore* core);

  const MemNetworkOptions options_;
  std::mutex mu_;  // guards bound_
  std::unordered_map<EndpointId, std::weak_ptr<internal::MemEndpointCore>> bound_;
};

class MemEndpoint final : public StreamEndpoint {
 public:
  ~MemEndpoint() override;
  MemEndpoint(const MemEndpoint&) = delete;
  MemEndpoint& operator=(const MemEndpoint&) = delete;

  const EndpointId& id() const override;
  // Only `addr.id` matters here. An id that no live endpoint holds, or an ALPN the peer does not
  // serve, is `Handshake`; a refusal by the peer's admission hook gives a connection that is
  // already closed with the hook's code and reason (as a QUIC dial sees it after the handshake).
  std::expected<std::shared_ptr<Connection>, Error> connect(const EndpointAddr& addr,
                                                            std::string_view alpn,
                                                            Deadline deadline = {}) override;
  std::expected<std::shared_ptr<Connection>, Error> accept(Deadline deadline = {}) override;
  // Also unbinds the id; peers of the closed connections see code 0 without a reason.
  void close() override;

  // The address a peer dials this endpoint with: its id alone.
  EndpointAddr addr() const;

 private:
  friend class MemNetwork;
  MemEndpoint(std::shared_ptr<MemNetwork> network, std::shared_ptr<internal::MemEndpointCore> core)
      : network_(std::move(network)), core_(std::move(core)) {}

  const std::shared_ptr<MemNetwork> network_;
  const std::shared_ptr<internal::MemEndpointCore> core_;
};

}  // namespace korvo_p2p
