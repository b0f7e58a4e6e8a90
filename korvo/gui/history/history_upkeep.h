// korvo/gui/history/history_upkeep.h — the History tab's share of the pump step "changes and
// history upkeep" (korvo/gui/diff/changes_upkeep.h): the list and commit answers applied, then
// the reset for another endpoint, the paging and the refresh timer while the tab is on show.
#pragma once

namespace korvo_ui {
class Context;
}

namespace korvo::gui {

class KorvoView;

// True when the window must be redrawn.
bool history_results_and_upkeep(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
