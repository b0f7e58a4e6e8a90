// korvo/gui/ports_tab/ports_upkeep.h — the Ports tab's side of the window: its three steps of the
// event pump (the workers' answers applied, finished forwards reaped, the listing kept while the
// tab is on show), and the pump step they share with the Files tab and the browser.
//   if (ports_upkeep(view, cx)) cx.notify();
#pragma once

#include <chrono>
#include <string_view>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::ports_tab {

// How often the listing is read again while the application is active and while it is not.
inline constexpr std::chrono::seconds kPortsActiveInterval{3};
inline constexpr std::chrono::seconds kPortsIdleInterval{15};

// What the tab shows on a machine it cannot list.
inline constexpr std::string_view kPortsNeedSsh =
    "Ports are only available on this computer and on SSH machines";

// The first step: the Ports workers' answers applied (ports_results.cpp). True when the window
// must be redrawn.
bool apply_ports_results(KorvoView& view, korvo_ui::Context& cx);

// Ports results, forward reaping, listing upkeep, in this order. True when the window must be
// redrawn.
bool ports_upkeep(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::ports_tab
