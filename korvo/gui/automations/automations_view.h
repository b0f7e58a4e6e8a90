// korvo/gui/automations/automations_view.h — the automations page inside a main window: its element
// tree with the clicks wired to the window, its keys, and what the page asks of the window
// (selecting with the detail's load, running, pausing and enabling, refreshing, opening and
// closing). The page's state is the view's AutomationsPage record; answers come back on the
// automations topic and apply_automation_results stores them.
//   automations_key(view, event, cx);  // the page's key handler
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/automations/page_state.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::automations {

// The page's content for the page router.
korvo_ui::Element automations_page_content(KorvoView& view, korvo_ui::Window& window);

// The page's keys (the key dispatcher's handler while the page has the keys).
void automations_key(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

// Opens the page in the main area, closing whatever else was open.
void open_automations_page(KorvoView& view, korvo_ui::Context& cx);
// Closes the page (its open flag and the page's reset).
void close_automations_page(KorvoView& view);

// Selects automation `id` and loads its detail, or clears the selection; the same id again
// changes nothing.
void select_automation(KorvoView& view, korvo_ui::Context& cx, std::optional<std::string> id);
// Runs `id` now (`run`), or pauses or enables it (`enable`); the footer shows what is under way
// and then the outcome.
void automation_action(KorvoView& view, korvo_ui::Context& cx, const std::string& id, bool run,
                       bool enable);
// Refresh: the next tick asks for the list again, the hint comes back, and the selection's detail
// loads again.
void refresh_automations(KorvoView& view, korvo_ui::Context& cx);

// Pump: stores the detail answers of the automation whose detail the page waits for (others are
// dropped) and puts the run / pause / enable outcomes in the footer, asking for the list again.
bool apply_automation_results(KorvoView& view, korvo_ui::Context& cx);
// Pump, while the page shows: follows the window's machine, and asks for the list every 3 s
// (15 s while the application is inactive), or says "No control connection to this machine".
bool keep_automations_fresh(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::automations
