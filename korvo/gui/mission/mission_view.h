// korvo/gui/mission/mission_view.h — Mission Control inside a main window: its element tree with
// the clicks wired to the window, its keys, and what the page asks of the window (going to an
// agent or resuming its session, the row actions, the answer, the refresh, opening and closing).
// The page's state is the view's MissionPageState record, its open flag MissionWindow's. Workers
// answer on the mission topic, and apply_mission_results turns their outcomes into toasts.
//   mission_key_down(view, event, cx);  // the page's key handler
#pragma once

#include <optional>

#include "korvo/gui/mission/agent_action.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::mission {

// The page's content for the page router, laid out for `width` px.
korvo_ui::Element mission_page_content(KorvoView& view, korvo_ui::Window& window, float width);

// The page's keys (the key dispatcher's handler while the page has the keys).
void mission_key_down(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

// The answer field while the page shows it in answer mode; else none (the root keeps the keys).
std::optional<korvo_ui::FocusHandle> mission_focus_target(KorvoView& view);

// Opens the page in the main area, closing whatever else was open ("Mission Control").
void open_mission_page(KorvoView& view, korvo_ui::Context& cx);
// Leaves the page: its open flag and the page's close.
void close_mission_page(KorvoView& view);

// The manual refresh (key r, the Refresh button).
void mission_refresh(KorvoView& view, korvo_ui::Context& cx);
// Go for the selected row: a live agent closes the page and selects its pane; a resumable
// session is resumed in its open workspace.
void mission_go(KorvoView& view, korvo_ui::Context& cx);
// `action` on the selected row. Close arms on a first press and closes on the second; on a
// resumable session it dismisses it; the others act only on live agents.
void spawn_mission_action(KorvoView& view, korvo_ui::Context& cx, mission::AgentAction action);
// The answer action: on a live row, empties the answer field and enters answer mode.
void focus_mission_answer(KorvoView& view, korvo_ui::Context& cx);
// Sends the answer field's trimmed text to the selected live agent and leaves answer mode; a
// blank text sends nothing.
void spawn_mission_answer(KorvoView& view, korvo_ui::Context& cx);

// Pump, every tick: fetch answers of the page's generation replace the snapshot, the budget is
// stored, and action outcomes become toasts, empty the busy line and make the next tick fetch.
bool apply_mission_results(KorvoView& view, korvo_ui::Context& cx);
// Pump, while the page shows: a machine switch resets the page and reads the budget again; a
// due fetch starts (every 2 s, 10 s while the application is inactive, 0.6 s while the daemon
// refreshes), or without a control connection the page says so and tries an interval later.
bool keep_mission_fresh(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::mission
