// korvo/gui/window/session/machine_list.h — the window's saved machines: the list the daemon keeps,
// its refresh on a timer, and the background sessions the window keeps open on every enabled
// machine (connected on workers, then parked). UI thread; the pump calls steps 25 and 26.
//   set_machine_list(view, cx, std::move(machines));
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "korvo_client/machines.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// How often the machine list is refreshed while an enabled machine is neither known to the window
// nor waiting for a reconnect, and otherwise; five times as long while the application is not
// active.
inline constexpr std::chrono::seconds kMachineRefreshSoon{10};
inline constexpr std::chrono::seconds kMachineRefreshCalm{30};
inline constexpr int kInactiveRefreshFactor = 5;

// Takes `machines` as the window's list unless it equals the current one (false then): the
// parked sessions of machines that left go, the connects and retries of machines no longer
// enabled are forgotten, the control tunnels follow the list, a machine that came back on line
// is retried at once, and every enabled machine the window does not know is connected.
bool set_machine_list(KorvoView& view, korvo_ui::Context& cx,
                      std::vector<korvo_client::machines::MachineInfo> machines);
// Starts the connect of every enabled machine (but "local") that is neither on show, parked nor
// connecting.
void connect_enabled_machines(KorvoView& view, korvo_ui::Context& cx);

// When the machine refresh is next due; none while one runs.
std::optional<std::chrono::steady_clock::time_point> machine_refresh_due(
    const KorvoView& view, std::chrono::steady_clock::time_point now);

// Starts the machine refresh unless one runs.
void spawn_machines_refresh(KorvoView& view, korvo_ui::Context& cx);
// Pump step 25: starts the machine refresh when it is asked for or due, unless one runs.
bool refresh_machine_list(KorvoView& view, korvo_ui::Context& cx);
// Pump step 26: applies the machine lists (a refresh's, or a status list merged with the current
// states) of the endpoint on show, and keeps the machines' home folders.
bool apply_machine_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
