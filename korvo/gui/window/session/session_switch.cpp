/*
 * Moves the window between sessions in stages kept in the view. A pick either acts at once on the
 * shown endpoint, becomes a pending focus when the target is parked with a connection, or starts a
 * connect and waits as a pending connect. Later ticks turn that connect into a focus, ask the
 * target once for a preview, and end in a swap when its screen is ready or the wait is judged. The
 * swap exchanges the window's fields with the parked session's, and its order matters because
 * later steps read what earlier ones set.
 */
#include "korvo/gui/window/session/session_switch.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_reset.h"
#include "korvo/gui/window/session/session_sends.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/discovery.h"
#include "korvo_client/shell_sidebars.h"

namespace korvo::gui {
namespace {

namespace control = korvo_client::control;

// A pick made before the window was visible waits this long for its endpoint.
constexpr std::chrono::seconds kPickWait{20};

// The request's session and pane, on the endpoint now on show.
void apply_request(KorvoView& v, korvo_ui::Context& cx, const std::optional<std::string>& session,
                   const std::optional<std::string>& pane) {
  if (session) request_session(v, *session);
  if (pane) focus_pane_via_feed(v, cx, *pane);
}

// Cancels the pending switch after its wait: the target goes back to the background.
void cancel_switch(KorvoView& v, korvo_ui::Context& cx) {
  // The label is read first because settle_pending_focus empties the pending focus it comes from.
  const std::string label = endpoint_label(v.machines, v.core.pending_focus->endpoint);
  settle_pending_focus(v);
  v.toasts.push(ToastLevel::Error, std::nullopt, fmt::format("timed out switching to {}", label),
                cx.app().now());
}

}  // namespace

void request_session(KorvoView& v, const std::string& session) {
  if (!v.connection) return;
  send_focus_target(*v.connection, session);
  // Stays set across ticks; a swap clears it through reset_predictions.
  v.core.interrupt_predictions = true;
}

void focus_pane_via_feed(KorvoView& v, korvo_ui::Context& cx, std::string_view pane) {
  // The request is recorded even when there is no feed to carry it.
  v.focus_request = FocusRequest{v.endpoint, std::string(pane), cx.app().now()};
  if (v.agent_feed) v.agent_feed->focus_pane(pane);
}

void focus_pane(KorvoView& v, korvo_ui::Context& cx, std::optional<std::string> endpoint,
                std::optional<std::string> session, std::optional<std::string> pane) {
  // Two empty optionals compare equal, so a pick of this computer while it is on show also lands
  // here.
  if (endpoint == v.endpoint) {
    settle_pending_focus(v);
    apply_request(v, cx, session, pane);
    return;
  }
  // Picking the same endpoint again keeps its target in preview and only replaces the request; a
  // different endpoint first sends the old target back to the background.
  if (v.core.pending_focus && v.core.pending_focus->endpoint != endpoint) settle_pending_focus(v);
  // Each request gets its own number, so a screen prepared for an earlier pick does not complete
  // this one.
  ++v.core.focus_generation;
  // The endpoint is copied, not moved, because the status text below still needs it.
  v.core.pending_focus = PendingFocus{endpoint,       std::move(session), std::move(pane),
                                 cx.app().now(), v.core.focus_generation, false,
                                 false};
  v.status_text = fmt::format("switching to {}…", endpoint_label(v.machines, endpoint));
}

void settle_pending_focus(KorvoView& v) {
  if (!v.core.pending_focus) return;
  const PendingFocus focus = *std::move(v.core.pending_focus);
  // A moved-from optional still holds a value, so without this reset the focus would go on looking
  // pending.
  v.core.pending_focus.reset();
  // The target may have been dropped from the links meanwhile; then there is nobody to tell and
  // only the status text is restored.
  if (ParkedSession* target = v.links->find(endpoint_key(focus.endpoint))) {
    if (target->connection) {
      send_peek_mode(*target->connection, korvo_client::PeekKind::Background);
    }
  }
  v.status_text = v.connection ? v.connection->session() : std::string();
}

void select_session(KorvoView& v, korvo_ui::Context& cx, std::optional<std::string> endpoint,
                    std::optional<std::string> session, std::optional<std::string> pane) {
  // The field is an optional of an optional: a pick of this computer is a set outer value with an
  // empty inner one, which differs from no pick at all.
  v.selected_endpoint.emplace(endpoint);
  const Instant now = cx.app().now();
  if (endpoint == v.endpoint) {
    if (v.core.pending_focus && v.core.pending_focus->endpoint != endpoint) settle_pending_focus(v);
    if (v.session_attached) {
      apply_request(v, cx, session, pane);
    } else if (!endpoint) {
      // The attempt starts right here, so the time noted for a later retry is dropped.
      v.local_retry_at.reset();
      (void)spawn_connect_attempt(v, cx, kLocalEndpoint);
    } else {
      v.core.reconnects.machines.erase(*endpoint);
      (void)spawn_connect_attempt(v, cx, *endpoint);
    }
    cx.notify();
    return;
  }
  // A parked entry whose connection is gone does not count; it falls through to a fresh connect.
  if (const ParkedSession* parked = v.links->find(endpoint_key(endpoint));
      parked != nullptr && parked->connection) {
    focus_pane(v, cx, std::move(endpoint), std::move(session), std::move(pane));
    cx.notify();
    return;
  }
  if (!endpoint) {
    // There is one pending connect at a time, so a newer pick replaces an older one.
    v.core.pending_connect = PendingConnect{std::nullopt, std::move(session), std::move(pane)};
    v.local_retry_at.reset();
    v.status_text = "connecting to local…";
    (void)spawn_connect_attempt(v, cx, kLocalEndpoint);
    cx.notify();
    return;
  }
  // Copied before the endpoint is moved into the pending connect, as the lookup, the toast and the
  // attempt all use the name.
  const std::string name = *endpoint;
  v.core.pending_connect = PendingConnect{std::move(endpoint), std::move(session), std::move(pane)};
  const auto* machine = find_machine(v.machines, name);
  if (machine == nullptr) {
    v.toasts.push(ToastLevel::Error, std::nullopt, fmt::format("unknown machine `{}`", name), now);
    cx.notify();
    return;
  }
  v.status_text = fmt::format("connecting to {}…", machine->display_name());
  v.core.reconnects.machines.erase(name);
  v.core.picked_machines.insert(name);
  (void)spawn_connect_attempt(v, cx, name);
  cx.notify();
}

void switch_session(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.core.pending_focus) return;
  PendingFocus focus = *std::move(v.core.pending_focus);
  v.core.pending_focus.reset();
  // The endpoint may have come on show by another way since the pick; swapping it with itself
  // would make no sense.
  if (focus.endpoint == v.endpoint) return;
  // The target first: a switch whose target has gone leaves the shown session in front.
  std::optional<ParkedSession> target = v.links->take(endpoint_key(focus.endpoint));
  if (!target) return;
  if (v.connection) send_peek_mode(*v.connection, korvo_client::PeekKind::Background);
  const Instant now = cx.app().now();
  // Built before current_machine is moved into the parked session a few lines below.
  auto left_feed = background_feed(v, v.current_machine);

  // The shown session becomes a parked one, the target's fields the window's.
  ParkedSession left;
  left.machine = std::move(v.current_machine);
  left.connection = std::move(v.connection);
  // A window that has no screen yet parks an empty surface.
  left.screen = v.screen ? std::move(*v.screen) : korvo_client::surface::Surface{};
  left.feed = std::move(left_feed);
  left.status_text = std::move(v.status_text);
  left.lists = std::exchange(v.lists, {});
  left.parked_at = now;
  left.last_event_at = now;
  // Keeps the key of the session being left, since v.endpoint is about to name the target.
  const std::optional<std::string> left_endpoint = v.endpoint;
  v.links->park(left_endpoint, std::move(left));

  v.current_machine = std::move(target->machine);
  v.endpoint = focus.endpoint;
  v.connection = std::move(target->connection);
  v.screen = std::move(target->screen);
  v.lists = std::move(target->lists);
  // The tab strip, pointer, frozen screen, echo frame and predictions describe the session just
  // left; kept, they would be applied to the new session's screen.
  v.core.tab_strip = TabStrip{};
  v.pointer = PanePointer{};
  v.core.frozen_screen.reset();
  v.core.echo_frame.reset();
  reset_predictions(v);
  if (v.connection) bring_to_front(v, *v.connection);
  // Runs after current_machine is replaced, because the feed's endpoint is derived from it, and
  // before apply_request, whose pane focus goes through the new feed.
  restart_agent_feed(v);
  v.core.pane_zoomed = false;
  v.selected_endpoint.reset();
  v.session_attached = true;
  v.status_text = v.connection ? v.connection->label() : std::string();
  const korvo_client::ShellSidebars* restored =
      v.screen ? (v.screen->sidebars ? &*v.screen->sidebars : nullptr) : nullptr;
  const korvo_client::ShellSidebars* mine = v.core.sidebar_layout ? &*v.core.sidebar_layout : nullptr;
  // The window's sidebar layout goes out again if either side has none or if they differ in more
  // than the agents; equal layouts need no message.
  if (restored == nullptr || mine == nullptr ||
      !korvo_client::same_layout_but_agents(*mine, *restored)) {
    v.links->publish_sidebars(v);
  }
  apply_request(v, cx, focus.session, focus.pane);
  remember_last_session(v);
  cx.notify();
}

void toggle_left_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  const Instant now = cx.app().now();
  const float at_rest = v.left_sidebar_open ? 1.0f : 0.0f;
  // Read before the flag flips, so a toggle during a reveal continues from the visible position. A
  // close that is reversed after 100 ms starts again from about 0.079, not from 0.
  const float current =
      LayoutSpring{v.sidebar_reveal_start, v.core.sidebar_reveal_from, v.core.sidebar_reveal_to}.value(
          at_rest, now);
  // A copy that is already frozen is kept, so a second toggle in mid-reveal does not replace it.
  if (!v.core.frozen_screen && v.screen) v.core.frozen_screen = FrozenScreen{*v.screen, now};
  v.left_sidebar_open = !v.left_sidebar_open;
  if (v.core.sidebar_layout) v.core.sidebar_layout->layout.left.visible = v.left_sidebar_open;
  v.links->publish_sidebars(v);
  v.core.sidebar_reveal_from = current;
  v.core.sidebar_reveal_to = v.left_sidebar_open ? 1.0f : 0.0f;
  // With animations off the new state shows at once.
  v.sidebar_reveal_start = cx.app().reduced_motion() ? std::nullopt : std::optional(now);
  cx.notify();
}

void new_session(KorvoView& v, korvo_ui::Context& cx) {
  // The names in use are collected so that the generator can avoid them.
  std::vector<std::string> names;
  names.reserve(v.core.session_infos.size());
  for (const auto& info : v.core.session_infos) names.push_back(info.name);
  close_transient_ui(v);
  spawn_session_start(v, cx, korvo_client::discovery::generate_session_name(names));
}

bool complete_ready_switch(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.core.pending_focus || !v.core.pending_focus->ready) return false;
  switch_session(v, cx);
  return true;
}

bool apply_pending_connect(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // The connect has succeeded once its link is parked; the stored pick is then replayed as a
  // focus.
  if (v.core.pending_connect && v.links->contains(endpoint_key(v.core.pending_connect->endpoint))) {
    PendingConnect connect = *std::move(v.core.pending_connect);
    v.core.pending_connect.reset();
    focus_pane(v, cx, std::move(connect.endpoint), std::move(connect.session),
               std::move(connect.pane));
    changed = true;
  }
  if (v.pending_pick) {
    const auto& [pick, at] = *v.pending_pick;
    const Instant now = cx.app().now();
    const std::optional<std::string> endpoint = endpoint_from_key(pick.endpoint);
    // This computer always counts as visible; a machine does only while it is parked or on show.
    const bool visible = !endpoint || v.links->contains(pick.endpoint) ||
                         (v.current_machine && v.current_machine->id == *endpoint);
    // A pick of the endpoint already on show waits until its session is attached.
    if (visible && (endpoint != v.endpoint || v.session_attached)) {
      // `pick` refers into pending_pick, so the pane is copied out before the reset below destroys
      // it.
      std::optional<std::string> pane =
          pick.pane.empty() ? std::nullopt : std::optional<std::string>(pick.pane);
      v.pending_pick.reset();
      close_transient_ui(v);
      select_session(v, cx, endpoint, std::nullopt, std::move(pane));
      // Checked only when the pick could not be applied, and strictly: at exactly 20 s it still
      // waits.
      changed = true;
    } else if (now > at && now - at > kPickWait) {
      v.pending_pick.reset();
    }
  }
  return changed;
}

bool drive_pending_switch(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.core.pending_focus) return false;
  PendingFocus& focus = *v.core.pending_focus;
  ParkedSession* target = v.links->find(endpoint_key(focus.endpoint));
  // The preparation is sent once, on the first tick that finds the target connected. The session
  // is named before the preview and its size are asked for, and false is returned because nothing
  // on show has changed.
  if (!focus.sent) {
    if (target == nullptr || !target->connection) return false;
    if (focus.session) send_focus_target(*target->connection, *focus.session);
    send_peek_mode(*target->connection, korvo_client::PeekKind::Preview);
    send_peek_geometry(*target->connection, focus.generation, v.core.window_size.columns,
                       v.core.window_size.rows);
    focus.sent = true;
    return false;
  }
  const Instant now = cx.app().now();
  // The cast drops fractions, so 7.9 s counts as 7 and the wait goes on; from 8 s it is judged.
  if (now < focus.started ||
      std::chrono::duration_cast<std::chrono::seconds>(now - focus.started) < kSwitchWait) {
    return false;
  }
  // The prepared screen never came, but a target that has a frame and has spoken since the pick is
  // good enough to show. A frame with no event since then may be stale and does not count.
  if (target != nullptr && target->screen.frame && target->last_event_at >= focus.started) {
    switch_session(v, cx);
  } else {
    cancel_switch(v, cx);
  }
  return true;
}

}  // namespace korvo::gui
