#include "korvo/gui/window/pump/event_pump.h"

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/browser/browser_upkeep.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/history/history_upkeep.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/ports_tab/ports_upkeep.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/stats/stats_picker.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {

// 1. A failure that starts while no update window is open opens one, so that it is seen.
bool watch_updater(KorvoView& v, korvo_ui::Context&) {
  UpdaterState state = v.updater->state();
  if (state == v.core.updater_state) return false;
  const bool newly_failed = state.phase == UpdaterState::Phase::Failed &&
                            v.core.updater_state.phase != UpdaterState::Phase::Failed;
  v.core.updater_state = std::move(state);
  if (newly_failed) {
    auto& windows = *v.shell.ports().aux_windows;
    if (!windows.update_window_open()) windows.open_update_window(v.updater);
  }
  return true;
}

// 2. Diagrams another window's render finished.
bool watch_diagram_cache(KorvoView& v, korvo_ui::Context&) {
  const auto generation = v.shell.ports().stores->diagram_generation();
  if (generation == v.core.diagram_generation) return false;
  v.core.diagram_generation = generation;
  return true;
}

// 3. The machines window changed the machine list: refresh this window's list at once.
bool watch_machine_store(KorvoView& v, korvo_ui::Context&) {
  const auto revision = v.shell.ports().stores->machine_revision();
  if (revision == v.machine_revision) return false;
  v.machine_revision = revision;
  v.core.machine_refresh_now = true;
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

// 12. The parked sessions' connections and feeds, their probes and failures.
bool drain_endpoint_links(KorvoView& v, korvo_ui::Context& cx) { return v.links->drain(v, cx); }

// The Changes refresh, then the History answers and the History refresh.
bool changes_and_history_upkeep(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = diff::keep_changes(v, cx);
  if (history::history_results_and_upkeep(v, cx)) changed = true;
  return changed;
}

// The Files tab's drain, the Ports steps, quick open's listing of a folder that changed with its
// rows following the query, then the browser's tabs.
bool files_ports_and_browser(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = files::files_drain_results(v, cx);
  if (ports_tab::ports_upkeep(v, cx)) changed = true;
  spawn_quick_open_listing(v, cx, false);
  refresh_quick_open_rows(v);
  if (browser::browser_tab_upkeep(v, cx)) changed = true;
  return changed;
}

// Both work pages' worker answers, every tick.
bool mission_and_board_results(KorvoView& v, korvo_ui::Context& cx) {
  bool mission = mission::apply_mission_results(v, cx);
  if (mission::keep_mission_fresh(v, cx)) mission = true;
  bool automations = automations::apply_automation_results(v, cx);
  if (automations::keep_automations_fresh(v, cx)) automations = true;
  return mission || automations;
}

// The search topic, the index update, the statistics' machine, then the session page's
// transcripts.
bool search_and_transcripts(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = search::apply_index_results(v, cx);
  if (search::keep_index_fresh(v, cx)) changed = true;
  if (stats::keep_machine_choice(v)) changed = true;
  if (session_view::take_transcripts(v, cx)) changed = true;
  return changed;
}

bool pump_events(KorvoView& view, korvo_ui::Context& cx, std::span<const PumpStep> steps) {
  bool changed = false;
  for (const PumpStep& step : steps) {
    if (step.run != nullptr && step.run(view, cx)) changed = true;
  }
  return changed;
}

}  // namespace korvo::gui
