// korvo_agent/watch/live_updates.cpp — one live stream from its request to its end: the
// machine check, the slot, the subscription, the streaming phase and the closing.
#include "korvo_agent/watch/live_updates.h"

#include <unistd.h>

#include <fmt/format.h>

#include <optional>
#include <string>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/log_text.h"
#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/watch/event_feed.h"
#include "korvo_agent/watch/streaming.h"
#include "korvo_client/json.h"
#include "korvo_p2p/transport.h"

namespace korvo_agent::watch {
namespace {

Json id_of(const Json& request) {
  if (!request.is_object()) return Json();
  const auto it = request.find("id");
  return it == request.end() ? Json() : *it;
}

// A "machine" that is absent, not text or empty means this one, as "local" does.
bool is_local(const Json& request) {
  if (!request.is_object()) return true;
  const auto it = request.find("machine");
  if (it == request.end() || !it->is_string()) return true;
  const auto& machine = it->get_ref<const std::string&>();
  return machine.empty() || machine == "local";
}

void send_error(korvo_p2p::SendStream& send, Json id, Json error) {
  (void)send_json_line(send, hub::reply(std::move(id), std::unexpected(std::move(error))));
}

Json watching_result() {
  Json result = Json::object();
  result["watching"] = "local";
  result["heartbeat_secs"] = kHeartbeat.count();
  return result;
}

Json closed_line(std::string_view reason) {
  Json line = Json::object();
  line["event"] = "closed";
  line["reason"] = reason;
  return line;
}

}  // namespace

void live_updates(const hub::Hub& hub, Slots& slots, Clock& clock, const Json& request,
                  std::string_view device, std::string_view label, korvo_p2p::SendStream& send) {
  Json id = id_of(request);
  // Outlives the stream's finish, after which its wait ends at once.
  std::optional<StopWatcher> watcher;
  [&] {
    if (!is_local(request)) {
      return send_error(
          send, std::move(id),
          hub::failure("unsupported",
                       "live updates are only available for the machine that is paired"));
    }
    auto slot = slots.acquire(device);
    if (!slot) return send_error(send, std::move(id), hub::failure("busy", slot.error()));
    std::optional<Slot> held(std::move(*slot));

    auto feed = open_event_feed(*hub.link(), *hub.auth(), clock);
    if (!feed) {
      held.reset();
      return send_error(send, std::move(id), std::move(feed.error()));
    }
    if (!send_json_line(send, hub::reply(std::move(id), watching_result()))) return;

    std::optional<EventFeed> open(std::move(*feed));
    watcher.emplace(send);
    const std::string_view reason =
        stream_changes(open->lines(), *watcher, *hub.auth(), clock, device, send);
    // The gateway sees its connection close now, and the slot is free before the device
    // reads why its stream ended.
    open.reset();
    held.reset();
    const std::string log =
        fmt::format("korvo-agent: watch closed for {}: {}\n", hub::log_text(label), reason);
    // One write, so that the lines of concurrent streams never interleave.
    (void)internal::write_all(STDERR_FILENO, log);
    (void)send_json_line(send, closed_line(reason));
  }();
  (void)send.finish();
}

void LiveUpdates::watch(const hub::Hub& hub, const Json& request, std::string_view device,
                        std::string_view name, korvo_p2p::SendStream& send) {
  live_updates(hub, slots_, clock_, request, device, name, send);
}

}  // namespace korvo_agent::watch
