// korvo_agent/hub/hub.cpp — building a hub, its hand-overs, and the access checks against the
// gateway's current list.
#include "korvo_agent/hub/hub.h"

#include "korvo_agent/hub/access.h"
#include "korvo_agent/hub/handover.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_agent/watch/live_updates.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {

Hub::Hub(std::shared_ptr<supervisor::GatewayLink> link, std::string label,
         std::shared_ptr<enroll::AuthState> auth, std::optional<std::string> session,
         MonotonicClock clock)
    : label_(std::move(label)),
      session_(std::move(session)),
      link_(std::move(link)),
      auth_(std::move(auth)),
      live_(std::make_shared<watch::LiveUpdates>()),
      state_(std::make_shared<HubState>(std::move(clock))) {}

Hub Hub::with_push(Hub hub, std::shared_ptr<PushMethods> push) {
  hub.push_ = std::move(push);
  return hub;
}

Hub Hub::with_live_streams(Hub hub, std::shared_ptr<LiveStreams> live) {
  hub.live_ = std::move(live);
  return hub;
}

std::optional<Json> Hub::refusal(Level level, std::string_view method) const {
  return hub::refusal(level, method, link_->allowed());
}

Json Hub::describe_access(Level level, Json result) const {
  return hub::describe_access(level, std::move(result), link_->allowed());
}

std::expected<void, korvo_p2p::Error> Hub::accept(
    std::shared_ptr<korvo_p2p::Connection> connection) {
  serve_connection(*connection);
  return {};
}

Json Hub::handle_push(const Json& request, std::string_view device, std::string_view name) const {
  if (push_) return push_->handle(request, device, name);
  Json id;
  if (request.is_object()) {
    if (const auto it = request.find("id"); it != request.end()) id = *it;
  }
  return reply(std::move(id), Json{{"registered", false}});
}

}  // namespace korvo_agent::hub
