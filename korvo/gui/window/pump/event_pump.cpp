#include "korvo/gui/window/pump/event_pump.h"

#include <array>
#include <chrono>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/daemon_setup/daemon_results.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/github/github_upkeep.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/notices/agent_notices.h"
#include "korvo/gui/notices/status_picks.h"
#include "korvo/gui/overview/overview_upkeep.h"
#include "korvo/gui/ports_tab/ports_upkeep.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/tolka_chat/chat_notices.h"
#include "korvo/gui/window/panes/pane_results.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/home_folders.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_events.h"
#include "korvo/gui/window/session/session_list.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

// 1. A failure that starts while no update window is open opens one, so that it is seen.
bool watch_updater(KorvoView& v, korvo_ui::Context&) {
  UpdaterState state = v.updater->state();
  if (state == v.updater_state) return false;
  const bool newly_failed = state.phase == UpdaterState::Phase::Failed &&
                            v.updater_state.phase != UpdaterState::Phase::Failed;
  v.updater_state = std::move(state);
  if (newly_failed) {
    auto& windows = *v.shell.ports().aux_windows;
    if (!windows.update_window_open()) windows.open_update_window(v.updater);
  }
  return true;
}

// 2. Diagrams another window's render finished.
bool watch_diagram_cache(KorvoView& v, korvo_ui::Context&) {
  const auto generation = v.shell.ports().stores->diagram_generation();
  if (generation == v.diagram_generation) return false;
  v.diagram_generation = generation;
  return true;
}

// 3. The machines window changed the machine list: refresh this window's list at once.
bool watch_machine_store(KorvoView& v, korvo_ui::Context&) {
  const auto revision = v.shell.ports().stores->machine_revision();
  if (revision == v.machine_revision) return false;
  v.machine_revision = revision;
  v.machine_refresh_now = true;
  return true;
}

// 4. The remote-access control's record: a redraw only when some field differs.
bool watch_remote_access(KorvoView& v, korvo_ui::Context&) {
  RemoteAccessSnapshot state = v.shell.ports().remote_access->poll();
  if (state == v.remote_access) return false;
  v.remote_access = std::move(state);
  return true;
}

// 5. The chat's social state is replaced whole, so a new pointer is a new state.
bool watch_chat_social(KorvoView& v, korvo_ui::Context&) {
  auto snapshot = v.shell.ports().chat->snapshot();
  if (snapshot == v.chat_social) return false;
  v.chat_social = std::move(snapshot);
  return true;
}

// 7. Countdowns on the settings page redraw once a second.
bool tick_seconds_clock(KorvoView& v, korvo_ui::Context&) {
  if (!v.settings_open || !v.remote_access.pairing_code) return false;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t seconds = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
  if (seconds == v.seconds_clock) return false;
  v.seconds_clock = seconds;
  return true;
}

// 12. The parked sessions' connections and feeds, their probes and failures.
bool drain_endpoint_links(KorvoView& v, korvo_ui::Context& cx) { return v.links->drain(v, cx); }

// Both work pages' worker answers, every tick.
bool mission_and_board_results(KorvoView& v, korvo_ui::Context& cx) {
  bool mission = apply_mission_results(v, cx);
  if (keep_mission_fresh(v, cx)) mission = true;
  bool automations = apply_automation_results(v, cx);
  if (keep_automations_fresh(v, cx)) automations = true;
  return mission || automations;
}

// The search topic, the index update, then the session page's transcripts.
bool search_and_transcripts(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = apply_index_results(v, cx);
  if (keep_index_fresh(v, cx)) changed = true;
  if (take_transcripts(v, cx)) changed = true;
  return changed;
}

constexpr std::array<PumpStep, 40> kSteps{{
    {"updater watch", &watch_updater},
    {"diagram cache watch", &watch_diagram_cache},
    {"machine store watch", &watch_machine_store},
    {"remote-access state", &watch_remote_access},
    {"chat social state", &watch_chat_social},
    {"chat events", &show_chat_events},
    {"seconds clock", &tick_seconds_clock},
    {"session connection events", &drain_session_connection},
    {"predictor upkeep", &keep_predictions},
    {"batched resize", &send_batched_resize},
    {"toast timers and badge", &age_toasts_and_badge},
    {"endpoint connections", &drain_endpoint_links},
    {"session switch completion", &complete_ready_switch},
    {"menu-bar picks", &sync_status_picks},
    {"reconnect results", &apply_connect_results},
    {"pending pane focus", &apply_pending_connect},
    {"reconnect scheduling", &start_due_reconnects},
    {"pending session switch", &drive_pending_switch},
    {"agent-feed updates", &take_feed_snapshots},
    {"agent status notices", &show_agent_notices},
    {"pending selections", &settle_pending_selections},
    {"session operation results", &apply_session_commands},
    {"session list rescan", &rescan_sessions},
    {"pending start-up machine", &apply_handover},
    {"machine list refresh timer", &refresh_machine_list},
    {"machine list results", &apply_machine_results},
    {"machine install results", nullptr},
    {"task results", &apply_task_results},
    {"changes results", &changes_results},
    {"changes and history upkeep", &changes_and_history_upkeep},
    {"github upkeep", &github_upkeep},
    {"files, ports and browser", &files_ports_and_browser},
    {"mission and board upkeep", &mission_and_board_results},
    {"search and transcripts", &search_and_transcripts},
    {"overview upkeep", &keep_overview_fresh},
    {"machine home folders", &request_home_folders},
    {"appearance and theme", &keep_daemon_theme},
    {"daemon restart and version", &apply_daemon_results},
    {"workspace and worktree results", &apply_workspace_results},
    {"agent choices", &refresh_stale_home_choices},
}};

}  // namespace

std::span<const PumpStep> pump_steps() { return kSteps; }

bool pump_events(KorvoView& view, korvo_ui::Context& cx, std::span<const PumpStep> steps) {
  bool changed = false;
  for (const PumpStep& step : steps) {
    if (step.run != nullptr && step.run(view, cx)) changed = true;
  }
  return changed;
}

}  // namespace korvo::gui
