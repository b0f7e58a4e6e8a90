// korvo_client/tolka/node/inbound.h — the server side of the node: the protocol handler the
// router runs for every incoming connection, and the handler of one incoming stream. Each stream
// carries one request and gets at most one reply; the streams of a connection are served at once,
// each on a thread of the blocking pool.
//   router_builder.accept("korvo/tolka/1", std::make_shared<Inbound>(service, pool, limits));
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "korvo_client/tolka/node/blocking_pool.h"
#include "korvo_client/tolka/node/service.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/router.h"
#include "korvo_p2p/transport.h"

namespace korvo_client::tolka::node {

struct RequestLimits {
  std::size_t max_bytes = 1u << 20;
  std::chrono::steady_clock::duration timeout = std::chrono::seconds(30);
};

// Serves one stream from `peer`: reads the request to its end (at most `limits.max_bytes`,
// within `limits.timeout`), answers it through `service` (a request that does not read is
// refused as "bad_request" without asking the service), writes the reply and finishes. A request
// that is too long, late or broken gets no reply: the stream ends empty, which the caller reads
// as an unreadable answer. Blocks for as long as the service takes.
void handle_stream(Service& service, const std::string& peer, korvo_p2p::BiStream stream,
                   const RequestLimits& limits);

class Inbound final : public korvo_p2p::ProtocolHandler {
 public:
  Inbound(std::shared_ptr<Service> service, std::shared_ptr<BlockingPool> pool,
          RequestLimits limits);

  // Hands every stream the peer opens to the pool, without waiting for any, until the
  // connection ends; then returns without an error.
  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override;

  // "Inbound { service: <the service's debug text> }".
  std::string debug_text() const;

 private:
  const std::shared_ptr<Service> service_;
  const std::shared_ptr<BlockingPool> pool_;
  const RequestLimits limits_;
};

}  // namespace korvo_client::tolka::node
