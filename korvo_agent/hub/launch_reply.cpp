// korvo_agent/hub/launch_reply.cpp — handing a launch's one outcome to the request that waits for
// it and to its idempotency key's cell, and the failure of a request that stopped waiting.
#include "korvo_agent/hub/launch.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {

Json launch_timeout() { return failure("timeout", "the machine did not answer in time"); }

LaunchReply::~LaunchReply() {
  if (!delivered_ && kept_) {
    kept_->set(std::unexpected(failure("internal", "hub.run launch task ended early")));
  }
}

bool LaunchReply::deliver(Outcome outcome) {
  delivered_ = true;
  const bool kept = kept_ && kept_->set(outcome);
  const bool sent = to_request_.try_send(std::move(outcome)).has_value();
  return kept || sent;
}

}  // namespace korvo_agent::hub
