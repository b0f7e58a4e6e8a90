#include "korvo/gui/window/session/session_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/session_labels.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/shell_sidebars.h"

namespace korvo::gui {
namespace {

// Whether an endpoint is still being connected or switched to.
bool in_progress(const KorvoView& v, const std::optional<std::string>& endpoint) {
  return (v.core.pending_focus && v.core.pending_focus->endpoint == endpoint) ||
         (v.core.pending_connect && v.core.pending_connect->endpoint == endpoint) ||
         v.connecting_endpoints.contains(endpoint_key(endpoint));
}

std::string_view operation_word(jobs::SessionOperation op) {
  switch (op) {
    case jobs::SessionOperation::Start:
      return "start";
    case jobs::SessionOperation::Stop:
      return "stop";
    case jobs::SessionOperation::Delete:
      return "delete";
  }
  return "start";
}

}  // namespace

bool settle_pending_selections(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  if (v.selected_endpoint &&
      (*v.selected_endpoint == v.endpoint || !in_progress(v, *v.selected_endpoint))) {
    changed = *v.selected_endpoint != v.endpoint;
    v.selected_endpoint.reset();
  }
  if (!v.core.sidebar_layout && v.screen && v.screen->sidebars) {
    korvo_client::ShellSidebars own = *v.screen->sidebars;
    own.layout = korvo_client::without_dock(std::move(own.layout), korvo_client::kAgentsDock);
    v.core.sidebar_layout = std::move(own);
    v.links->publish_sidebars(v);
    changed = true;
  }
  (void)cx;
  return changed;
}

bool apply_session_commands(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  const Instant now = cx.app().now();
  while (auto message = v.results->session_commands.rx.try_recv()) {
    changed = true;
    std::visit(
        korvo_client::Overloaded{
            [&](jobs::SessionServerStarted& started) {
              v.core.starting_sessions.erase(started.session);
              spawn_session_list_worker(v, cx);
              connect_session(v, cx, started.session);
            },
            [&](jobs::SessionStopped& stopped) {
              v.core.starting_sessions.erase(stopped.session);
              // A stopped session keeps its label and icon for when it runs again.
              if (stopped.deleted && (v.settings.session_labels.contains(stopped.session) ||
                                      v.settings.session_icons.contains(stopped.session))) {
                set_session_label(v.settings, stopped.session, "");
                set_session_icon(v.settings, stopped.session, kDefaultSessionIcon);
                v.save_settings();
              }
              spawn_session_list_worker(v, cx);
              v.toasts.push(
                  ToastLevel::Success, std::nullopt,
                  fmt::format("{} {}", stopped.deleted ? "deleted" : "stopped", stopped.session),
                  now);
            },
            [&](jobs::SessionCommandFailed& failed) {
              v.core.starting_sessions.erase(failed.session);
              v.toasts.push(ToastLevel::Error, std::nullopt,
                            fmt::format("couldn't {} {}: {}", operation_word(failed.operation),
                                        failed.session, failed.text),
                            now);
            },
        },
        *message);
  }
  return changed;
}

Instant session_rescan_due(const KorvoView& v) {
  return v.core.session_scan_at + (v.shell.application_active(v.window_active) ? kSessionRescanActive
                                                                          : kSessionRescanInactive);
}

bool rescan_sessions(KorvoView& v, korvo_ui::Context& cx) {
  const Instant now = cx.app().now();
  // A clock that went back scans at once. A listing that a hung file system holds is not joined
  // by another every few seconds.
  if (v.core.session_lists_running > 0) return false;
  if (now >= v.core.session_scan_at && now < session_rescan_due(v)) return false;
  v.core.session_scan_at = now;
  spawn_session_list_worker(v, cx);
  return false;
}

bool apply_handover(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.core.pending_handover) return false;
  // Recorded before the first attach, it waits for it; a pick of the person's own wins.
  if (v.current_machine || v.selected_endpoint || v.core.pending_connect || v.core.pending_focus ||
      *v.core.pending_handover == kLocalEndpoint) {
    v.core.pending_handover.reset();
    return false;
  }
  if (!v.session_attached || !v.connection) return false;
  const std::string name = *v.core.pending_handover;
  const auto machine = std::find_if(v.machines.begin(), v.machines.end(),
                                    [&](const auto& m) { return m.id == name; });
  if (machine == v.machines.end()) {
    const bool loaded = std::any_of(v.machines.begin(), v.machines.end(),
                                    [](const auto& m) { return m.id == kLocalEndpoint; });
    if (loaded) v.core.pending_handover.reset();
    return false;
  }
  const bool enabled = machine->enabled;
  v.core.pending_handover.reset();
  if (enabled) select_session(v, cx, name, std::nullopt, std::nullopt);
  return true;
}

}  // namespace korvo::gui
