// korvo/gui/diff/changes_upkeep.h — the Changes tab's side of the window: its steps of the event
// pump (the workers' answers applied, the reset when the window shows another endpoint, the
// refresh timer while the tab is on show).
//   if (changes_results(view, cx)) cx.notify();
#pragma once

#include <chrono>
#include <string>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::diff {

// How often the tab refreshes while the application is active and while it is not.
inline constexpr std::chrono::milliseconds kChangesActiveInterval{1500};
inline constexpr std::chrono::milliseconds kChangesIdleInterval{7500};

// Pump ("changes results"): the Changes topic drained, then the Markdown preview's changed lines
// built when it can be.
bool changes_results(KorvoView& view, korvo_ui::Context& cx);
// Pump ("changes and history upkeep", first): the Changes refresh while the tab is on show.
bool keep_changes(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::diff
