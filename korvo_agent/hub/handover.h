// korvo_agent/hub/handover.h — the two kinds of hub stream that are not one request and one
// reply from the dispatch: a "hub.watch" stream, which the live-update service takes over
// whole, and the "hub.push." requests, which the push registrations answer. The hub reaches
// each only through these interfaces.
#pragma once

#include <string_view>

#include "korvo_client/json_fwd.h"

namespace korvo_p2p {
class SendStream;
}

namespace korvo_agent::hub {

class Hub;

class LiveStreams {
 public:
  virtual ~LiveStreams() = default;
  // Serves the "hub.watch" `request` on the stream's send half until the stream ends; the hub
  // writes nothing on it. `device` is the endpoint id text (the key of the device's stream
  // limits and of its level lookups), `name` its display name. Runs on the stream's thread.
  virtual void watch(const Hub& hub, const korvo_client::Json& request, std::string_view device,
                     std::string_view name, korvo_p2p::SendStream& send) = 0;
};

class PushMethods {
 public:
  virtual ~PushMethods() = default;
  // The reply object to a "hub.push." `request` from the device `device` (its endpoint id
  // text, the only key a registration has), whatever its level. Safe from any thread.
  virtual korvo_client::Json handle(const korvo_client::Json& request, std::string_view device,
                                    std::string_view name) = 0;
};

}  // namespace korvo_agent::hub
