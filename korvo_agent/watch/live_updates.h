// korvo_agent/watch/live_updates.h — "hub.watch": a paired device's live stream. The device
// sends one request; the stream then follows the daemon's event feed and writes one "changed"
// line per 300 ms window with the topics and panes that changed, a {"event":"ping"} every 20 s,
// and a closing line that says why it ended. It carries names and pane ids, never content, so
// every level may watch. At most 8 streams are open on the machine and 2 per device.
//   auto hub = hub::Hub::with_live_streams(std::move(hub), std::make_shared<LiveUpdates>());
#pragma once

#include <string_view>

#include "korvo_agent/hub/handover.h"
#include "korvo_agent/watch/clock.h"
#include "korvo_agent/watch/slots.h"
#include "korvo_client/json_fwd.h"

namespace korvo_p2p {
class SendStream;
}

namespace korvo_agent::watch {

using korvo_client::Json;

// The whole life of one live stream for the device with endpoint id text `device`, whose display
// name is `label`: the machine check, a slot from `slots`, the subscription through the hub's
// gateway link and token, then the stream until the device goes away, the feed ends or the
// device is no longer enrolled; `send` is finished before it returns. Every outcome is written to
// the device; the end of a stream that was running is also logged on standard error. Blocks the
// calling thread for the stream's life.
void live_updates(const hub::Hub& hub, Slots& slots, Clock& clock, const Json& request,
                  std::string_view device, std::string_view label, korvo_p2p::SendStream& send);

// The hub's hand-over of "hub.watch" streams: live_updates with one `Slots` for every stream of
// the hub that holds it.
class LiveUpdates final : public hub::LiveStreams {
 public:
  explicit LiveUpdates(Clock& clock = steady_clock()) : clock_(clock) {}

  void watch(const hub::Hub& hub, const Json& request, std::string_view device,
             std::string_view name, korvo_p2p::SendStream& send) override;

 private:
  Clock& clock_;
  Slots slots_;
};

}  // namespace korvo_agent::watch
