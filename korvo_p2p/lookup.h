// korvo_p2p/lookup.h — address lookup: which of an endpoint's relays a peer is logged in at.
// Every connected relay is asked at once; the first that answers yes names the peer's relay.
//   korvo_p2p::lookup_endpoint(relays, peer_id, [](std::optional<RelayUrl> at) { ... });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/relay_client.h"

namespace korvo_p2p {

// Asks each connected relay in `relays` whether `id` is logged in there. `done` runs exactly
// once: with the URL of the first relay that says yes, or with none when every relay says no,
// none is connected, or a link drops before it answers. It runs on the strand of the relay
// that decided, or on the calling thread when no relay is connected. Any thread.
void lookup_endpoint(const std::vector<std::shared_ptr<RelayClient>>& relays, const EndpointId& id,
                     std::function<void(std::optional<RelayUrl>)> done);

}  // namespace korvo_p2p
