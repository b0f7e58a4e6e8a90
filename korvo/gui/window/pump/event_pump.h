// korvo/gui/window/pump/event_pump.h — the one place where what happened off the UI thread reaches
// a main window: forty-three steps in a fixed order (their table is the window's parts',
// korvo/gui/window/root/window_pages.cpp), each cheap when it has nothing to do. A step that
// changed something drawn reports it, and the tick redraws. The steps of subsystems still to come
// have no body yet and are skipped; their places keep the order. The steps run only when the tick
// does, and a window with nothing to do rests: a step fed by another thread has that thread raise
// the process-wide arrival signal after it hands its result over (jobs::post does), and a step
// that waits for a time names its instant in next_due (tick_schedule.h).
//   if (pump_events(view, cx)) cx.notify();
#pragma once

#include <span>
#include <string_view>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

struct PumpStep {
  std::string_view name;
  bool (*run)(KorvoView& view, korvo_ui::Context& cx) = nullptr;  // null: not built yet
};

// The forty-three steps in their order.
std::span<const PumpStep> pump_steps();

// Runs `steps` in order, never waiting; true when any reported a change.
bool pump_events(KorvoView& view, korvo_ui::Context& cx, std::span<const PumpStep> steps);
inline bool pump_events(KorvoView& view, korvo_ui::Context& cx) {
  return pump_events(view, cx, pump_steps());
}

// The window's own steps, and those that serve two parts at once.
bool watch_updater(KorvoView& view, korvo_ui::Context& cx);
bool watch_diagram_cache(KorvoView& view, korvo_ui::Context& cx);
bool watch_machine_store(KorvoView& view, korvo_ui::Context& cx);
bool watch_remote_access(KorvoView& view, korvo_ui::Context& cx);
bool watch_chat_social(KorvoView& view, korvo_ui::Context& cx);
bool drain_endpoint_links(KorvoView& view, korvo_ui::Context& cx);
bool changes_and_history_upkeep(KorvoView& view, korvo_ui::Context& cx);
bool files_ports_and_browser(KorvoView& view, korvo_ui::Context& cx);
bool mission_and_board_results(KorvoView& view, korvo_ui::Context& cx);
bool search_and_transcripts(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
