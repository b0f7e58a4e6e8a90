/*
 * Keeps the connections of endpoints in a map of parked sessions and brings them in line with the
 * window's size and sidebar layout. install prepares a new connection before it enters the map,
 * park and take move whole sessions in and out, and publish_sidebars and resize send to those that
 * still have a connection. sidebar_revision_ ties the layout messages together: publishing raises
 * it, and install sends the layout under the current number.
 */
#include "korvo/gui/window/session/endpoint_links.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_reset.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

namespace cm = korvo_client::client_message;
namespace control = korvo_client::control;

// The window's layout as it publishes it: its own, with the sidebar's state and the path setting.
std::optional<korvo_client::ShellSidebars> window_layout(const KorvoView& v,
                                                         std::uint64_t revision) {
  // No layout yet means nothing to publish; callers skip the message.
  if (!v.core.sidebar_layout) return std::nullopt;
  korvo_client::ShellSidebars layout = *v.core.sidebar_layout;
  layout.revision = revision;
  layout.layout.left.visible = v.left_sidebar_open;
  layout.workspace_paths = v.settings.sidebar_workspace_paths;
  return layout;
}

std::uint64_t revision_of(const korvo_client::surface::Surface& s) {
  // A surface without sidebars counts as 0, so it never raises the maximum taken in
  // publish_sidebars.
  return s.sidebars ? s.sidebars->revision : 0;
}

}  // namespace

std::unique_ptr<control::AgentFeed> background_feed(
    const KorvoView& v, const std::optional<korvo_client::machines::MachineInfo>& machine) {
  auto endpoint = feed_endpoint(v, machine);
  // The null feed is stored as it is by install, so a parked session can exist without one.
  if (!endpoint) return nullptr;
  return std::make_unique<control::AgentFeed>(
      control::AgentFeed::start(*std::move(endpoint), true, true));
}

bool EndpointLinks::install(KorvoView& v, std::optional<std::string> endpoint,
                            korvo_client::Connection connection,
                            std::optional<korvo_client::machines::MachineInfo> machine,
                            ParkedSession::Instant now) {
  // The messages go out in this order and the first failure ends the sequence. Nothing has been
  // put in the map by then, so a session already parked under this key stays, and the new
  // connection is dropped with the parameter.
  if (!connection.request_workspace_dock() ||
      !connection.send(cm::PeekMode{korvo_client::PeekKind::Background}) ||
      !connection.send(resize_message(v.core.window_size))) {
    return false;
  }
  // Uses the current revision without raising it, because the layout has not changed, only gained
  // a receiver.
  if (auto layout = window_layout(v, sidebar_revision_)) {
    if (!connection.send(cm::ShellSidebars{*std::move(layout)})) return false;
  }
  ParkedSession parked;
  // Must come before the next line, which moves `machine` away.
  parked.feed = background_feed(v, machine);
  parked.machine = std::move(machine);
  parked.connection = std::move(connection);
  parked.parked_at = now;
  parked.last_event_at = now;
  // Replaces a session already parked under the same key.
  parked_.insert_or_assign(endpoint_key(endpoint), std::move(parked));
  return true;
}

void EndpointLinks::remove(const std::optional<std::string>& endpoint) {
  parked_.erase(endpoint_key(endpoint));
}

void EndpointLinks::park(const std::optional<std::string>& endpoint, ParkedSession session) {
  parked_.insert_or_assign(endpoint_key(endpoint), std::move(session));
}

std::optional<ParkedSession> EndpointLinks::take(std::string_view key) {
  const auto it = parked_.find(key);
  if (it == parked_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the entry and makes the iterator invalid.
  ParkedSession session = std::move(it->second);
  parked_.erase(it);
  return session;
}

void EndpointLinks::publish_sidebars(KorvoView& v) {
  // Gathers the highest revision among its own, the shown screen's and the parked screens'. With
  // 4, 7 and 5 the next one is 8, above every number seen here.
  std::uint64_t highest = sidebar_revision_;
  if (v.screen) highest = std::max(highest, revision_of(*v.screen));
  for (const auto& [key, parked] : parked_) highest = std::max(highest, revision_of(parked.screen));
  // At the largest value the revision stays put, since adding 1 would wrap to 0.
  const std::uint64_t next =
      highest == std::numeric_limits<std::uint64_t>::max() ? highest : highest + 1;
  const auto layout = window_layout(v, next);
  // Returns before the revision is stored, so a window without a layout uses up no number.
  if (!layout) return;
  sidebar_revision_ = next;
  if (v.connection) {
    (void)v.connection->send(cm::ShellSidebars{*layout});
    v.core.interrupt_predictions = true;
  }
  for (auto& [key, parked] : parked_) {
    // A failed send is ignored, so one broken connection does not keep the layout from the others.
    if (parked.connection) (void)parked.connection->send(cm::ShellSidebars{*layout});
  }
}

// Reaches parked sessions only; the window's active connection is not touched here.
void EndpointLinks::resize(const WindowSize& size) {
  for (auto& [key, parked] : parked_) {
    if (parked.connection) (void)parked.connection->send(resize_message(size));
  }
}

// The session stays owned by the map, so the pointer must not be used after remove or take for
// that key.
ParkedSession* EndpointLinks::find(std::string_view key) {
  const auto it = parked_.find(key);
  return it == parked_.end() ? nullptr : &it->second;
}

const ParkedSession* EndpointLinks::find(std::string_view key) const {
  const auto it = parked_.find(key);
  return it == parked_.end() ? nullptr : &it->second;
}

// Returns copies, so a caller can take or remove sessions while going through the list.
std::vector<std::string> EndpointLinks::keys() const {
  std::vector<std::string> out;
  out.reserve(parked_.size());
  for (const auto& [key, parked] : parked_) out.push_back(key);
  return out;
}

}  // namespace korvo::gui
