// korvo_client/tolka/node/service.h — what the node hands each peer's request to: the
// application's answer to one method call. The node knows nothing of methods, contacts or
// permissions; it serves every peer that connects and tells the service who is asking, as the
// connection's handshake proved it, so the service decides whom it answers.
//   class Echo final : public node::Service { … };
//   auto node = node::Node::start(config, std::make_shared<Echo>());
#pragma once

#include <expected>
#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/wire.h"

namespace korvo_client::tolka::node {

class Service {
 public:
  virtual ~Service() = default;

  // How the service shows itself in diagnostics.
  virtual std::string debug_text() const = 0;

  // The answer to `method` from `peer` (its device ID, 64 lower-case hex digits): the result, or
  // a refusal. `params` is always an object. Runs on the node's blocking threads, several calls
  // at once, and may block; the service does its own locking. An exception is answered with the
  // refusal "internal" / "Something went wrong.".
  virtual std::expected<Json, wire::WireError> handle(const std::string& peer,
                                                      const std::string& method,
                                                      const Json& params) = 0;
};

}  // namespace korvo_client::tolka::node
