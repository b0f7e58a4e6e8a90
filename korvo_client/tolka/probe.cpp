// korvo_client/tolka/probe.cpp — the health call and what its answer says of the peer.
#include "korvo_client/tolka/probe.h"

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"

namespace korvo_client::tolka {

std::expected<Health, TolkaError> probe(const node::Node& node, const Target& target) {
  auto result = node.call(target.addr, "health", Json::object());
  if (!result) {
    const node::CallError& error = result.error();
    switch (error.kind()) {
      case node::CallError::Kind::Refused:
        if (error.refusal()->code == "unavailable") {
          return std::unexpected(
              TolkaError::Unreachable{target.short_id(), "it is not taking calls"});
        }
        return std::unexpected(TolkaError::NotTolka{target.short_id()});
      case node::CallError::Kind::Unreadable:
        return std::unexpected(TolkaError::NotTolka{target.short_id()});
      case node::CallError::Kind::Unreachable:
      case node::CallError::Kind::TimedOut:
        return std::unexpected(call_error(target, error));
    }
  }
  auto health = read_json<Health>(*result);
  if (!health || health->name != "tolka") {
    return std::unexpected(TolkaError::NotTolka{target.short_id()});
  }
  // A newer agent is refused like an older one: the API has no compatible range.
  if (health->api != kTolkaApi) return std::unexpected(TolkaError::ApiMismatch{health->api});
  return std::move(*health);
}

}  // namespace korvo_client::tolka
