// korvo_client/tolka/probe.h — the health check of a tolka agent: one "health" call that tells
// a tolka agent of this API version from a peer that is out of reach, busy, something else, or
// speaking another version. Blocks for one node call: run it on a worker thread.
//   auto health = tolka::probe(node, *target);
//   if (!health) return show(health.error().message());
#pragma once

#include <expected>

#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/target.h"
#include "korvo_client/tolka/tolka_error.h"

namespace korvo_client::tolka {

namespace node {
class Node;
}

// The agent's health record, when its `name` is "tolka" and its `api` is exactly kTolkaApi.
// A refusal "unavailable" is `Unreachable` "it is not taking calls"; any other refusal, an
// unreadable reply and a record of another name are `NotTolka`; a time-out or a failure to
// reach it is worded by `call_error`. Never retries.
std::expected<Health, TolkaError> probe(const node::Node& node, const Target& target);

}  // namespace korvo_client::tolka
