// korvo/gui/history/history_upkeep.h — the History tab's share of the pump step "changes and
// history upkeep": the list and commit answers applied, then the reset for another endpoint, the
// paging by 50 and the refresh timer while the tab is on show; and the fetch of one commit's
// contents.
#pragma once

#include <chrono>
#include <string>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::history {

// How often the tab refreshes while the application is active and while it is not.
inline constexpr std::chrono::seconds kHistoryActiveInterval{2};
inline constexpr std::chrono::seconds kHistoryIdleInterval{10};

// True when the window must be redrawn.
bool history_results_and_upkeep(KorvoView& view, korvo_ui::Context& cx);

// Selects the commit `id` and asks for its contents. True: what the tab shows changed.
bool history_load_commit(KorvoView& view, korvo_ui::Context& cx, std::string id);

}  // namespace korvo::gui::history
