// korvo/gui/github/github_upkeep.h — the GitHub account's step of the event pump: the workers'
// answers applied, the cached account shown and probed when the feature is switched on, the
// 120 s cycle (a signed-in account refreshes its list, any other state is probed again), and the
// summaries of pinned repositories asked for once each.
//   if (github_upkeep(view, cx)) cx.notify();
#pragma once

#include <chrono>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::github {

// How often the account is checked again.
inline constexpr std::chrono::seconds kGithubCycle{120};

// Pump ("github upkeep"): true when the window must be redrawn.
bool github_upkeep(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::github
