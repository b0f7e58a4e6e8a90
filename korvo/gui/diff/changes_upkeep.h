// korvo/gui/diff/changes_upkeep.h — the Changes and History tabs' side of the window: their
// steps of the event pump (the workers' answers applied, the reset when the window shows another
// endpoint, the refresh timers while the tab is on show, the History list paged by 50) and the
// fetches of one file's diff and one commit's contents.
//   if (changes_results(view, cx)) cx.notify();
#pragma once

#include <chrono>
#include <string>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {

class KorvoView;

// How often the tabs refresh while the application is active and while it is not.
inline constexpr std::chrono::milliseconds kChangesActiveInterval{1500};
inline constexpr std::chrono::milliseconds kChangesIdleInterval{7500};
inline constexpr std::chrono::seconds kHistoryActiveInterval{2};
inline constexpr std::chrono::seconds kHistoryIdleInterval{10};

// Pump ("changes results"): the Changes topic drained, then the Markdown preview's changed lines
// built when it can be.
bool changes_results(KorvoView& view, korvo_ui::Context& cx);
// Pump ("changes and history upkeep"): the Changes refresh, then the History answers and the
// History refresh and paging.
bool changes_and_history_upkeep(KorvoView& view, korvo_ui::Context& cx);

// Selects the commit `id` and asks for its contents. True: what the tab shows changed.
bool history_load_commit(KorvoView& view, korvo_ui::Context& cx, std::string id);

// Whether the window's current tab has a folder, which the Changes and History tabs show.
bool current_tab_has_folder(const KorvoView& view);

}  // namespace korvo::gui
