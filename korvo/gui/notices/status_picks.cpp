/*
 * Exchanges state with the status item once per tick: a model built from the window goes out, and
 * the picks made in its menu come back. Simple picks act on the spot, while an agent or a pinned
 * workspace is stored on the view with the time it was picked. The stored workspace is tried at
 * the end of the same tick and again on later ones, until its machine is known or the wait runs
 * out. The model is sent before the picks are carried out, so what a pick changes shows in the
 * next tick's model.
 */
#include "korvo/gui/notices/status_picks.h"

#include <QtCore/QCoreApplication>

#include <chrono>
#include <type_traits>
#include <variant>

#include "korvo/gui/session_labels.h"
#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo/gui/window/pump/energy_mode.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/shell/update_check.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui::notices {
namespace {

using namespace std::chrono_literals;

// How long a pinned workspace of an unknown machine waits before it is opened anyway.
constexpr auto kWorkspaceOpenWait = 20s;

// The comparison is strict: with a wait of 20 s, exactly 20 s is not yet past. A start later than
// now counts as not waited.
bool waited_past(Instant at, Instant now, std::chrono::steady_clock::duration wait) {
  return now > at && now - at > wait;
}

void bring_forward(KorvoView& v) { v.window.activate(); }

// Carries out one pick; false for a quit, after which nothing more is looked at.
bool carry_out(KorvoView& v, korvo_ui::Context& cx, const menubar::StatusPick& pick) {
  return std::visit(
      [&](const auto& p) -> bool {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, menubar::PickAgent>) {
          bring_forward(v);
          // There is one slot, so of two agent picks in a batch the later one stays.
          v.pending_pick.emplace(EndpointPick{p.endpoint_key, p.agent_id}, cx.app().now());
        } else if constexpr (std::is_same_v<P, menubar::PickPinned>) {
          bring_forward(v);
          const std::optional<std::string> session =
              p.session.empty() ? std::nullopt : std::optional<std::string>(p.session);
          // The machine is settled at pick time: the selected endpoint, or the window's current
          // one when nothing is selected. A selection changed during the wait does not redirect
          // the stored workspace.
          const auto selected = v.selected_endpoint.value_or(v.endpoint);
          v.pending_workspace_open.emplace(
              v.settings.pinned_workspace(session, endpoint_key(selected), p.path),
              cx.app().now());
        } else if constexpr (std::is_same_v<P, menubar::PickShow>) {
          bring_forward(v);
        } else if constexpr (std::is_same_v<P, menubar::PickAbout>) {
          v.shell.ports().aux_windows->open_about();
        } else if constexpr (std::is_same_v<P, menubar::PickUpdates>) {
          with_updater(v);
        } else if constexpr (std::is_same_v<P, menubar::PickEnergy>) {
          toggle_energy_mode(v, cx);
        } else {
          // A new alternative in StatusPick stops the build here until it gets a branch of its
          // own.
          static_assert(std::is_same_v<P, menubar::PickQuit>);
          set_no_menubar_helper();
          QCoreApplication::quit();
          // quit() returns to its caller, so this result is what keeps later picks of the batch
          // from acting.
          return false;
        }
        return true;
      },
      pick);
}

bool workspace_endpoint_known(const KorvoView& v, const settings::SavedWorkspace& workspace) {
  return workspace.endpoint == kLocalEndpoint || find_machine(v.machines, workspace.endpoint);
}

bool open_pending_workspace(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.pending_workspace_open) return false;
  const auto& [workspace, at] = *v.pending_workspace_open;
  // An unknown machine holds the request back only while the wait lasts; afterwards it is opened
  // regardless, and open_saved_workspace deals with the missing machine.
  if (!workspace_endpoint_known(v, workspace) && !waited_past(at, cx.app().now(), kWorkspaceOpenWait)) {
    return false;
  }
  // Moved out before the reset, which destroys the stored value that `workspace` refers to. The
  // slot is empty before the call, so a request stored during it would survive.
  const settings::SavedWorkspace open = std::move(v.pending_workspace_open->first);
  v.pending_workspace_open.reset();
  open_saved_workspace(v, cx, open);
  return true;
}

}  // namespace

menubar::StatusModel window_status_model(const KorvoView& v) {
  menubar::StatusModel model;
  const auto& muted = v.theme.muted;
  for (const auto& endpoint : visible_endpoints(v)) {
    const auto* agents = endpoint_lists(v, endpoint).agents;
    // An endpoint without an agent list adds no rows.
    if (agents == nullptr) continue;
    const std::string key = endpoint_key(endpoint);
    const std::string label = endpoint_label(v.machines, endpoint);
    for (const auto& agent : *agents) {
      const AgentRow row = agent_row(key, label, agent, session_display_name(v, endpoint, agent.cwd),
                                     {muted.r, muted.g, muted.b});
      model.agents.push_back(menubar::StatusAgentRow{row.endpoint_key, row.caption, row.pane,
                                                     row.label, row.status, agent.workspace_name,
                                                     row.color});
    }
  }
  model.pinned =
      status_pinned_rows(v.settings.pinned_workspaces, v.session_name, v.endpoint, v.machines);
  model.energy = v.settings.energy_mode;
  return model;
}

bool sync_status_picks(KorvoView& v, korvo_ui::Context& cx) {
  StatusItem& item = *v.shell.ports().status_item;
  item.sync_status_item(v.window_key, v.settings.menu_bar, window_status_model(v));
  bool changed = false;
  for (const menubar::StatusPick& pick : item.take_picks(v.window_key)) {
    changed = true;
    // Returning here also skips the pending workspace open below.
    if (!carry_out(v, cx, pick)) return true;
  }
  // The pending agent open is the endpoint pick's, which the pending-selection step applies.
  if (open_pending_workspace(v, cx)) changed = true;
  return changed;
}

}  // namespace korvo::gui::notices
