// korvo/gui/ports_tab/ports_actions.h — what the Ports tab's controls do: list again, the control
// tunnel switch, forwarding a machine's port here and stopping it, opening a port in the browser,
// the details row, and the count of running forwards that the Ports icon and title show. UI thread.
//   forward_port(view, cx, row.port);  // Starting, then a worker that reports Forwarded
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "korvo_ui/entity.h"

namespace korvo_client::ports {
struct ListeningPort;
}  // namespace korvo_client::ports

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::ports_tab {

inline constexpr std::string_view kNoSshToForward =
    "This machine has no SSH profile to forward through";

// The next tick lists the ports again.
void refresh_ports(KorvoView& view, korvo_ui::Context& cx);
// The window's machine joins `ctl_tunnels` or leaves it; the settings are saved and the tunnel
// manager follows.
void toggle_ctl_tunnel(KorvoView& view, korvo_ui::Context& cx);
// Forwards `port` of the window's machine to a local port, unless its forward is starting or
// running: the entry is Starting until the worker's Forwarded arrives.
void forward_port(KorvoView& view, korvo_ui::Context& cx,
                  const korvo_client::ports::ListeningPort& port);
// Removes the forward of `port` on the window's machine: dropping it ends its ssh child. Also
// the Dismiss of a closed forward.
void stop_port_forward(KorvoView& view, korvo_ui::Context& cx, std::uint16_t port);
// Opens "http://localhost:{local_port}" in the desktop's browser.
void open_local_port(KorvoView& view, korvo_ui::Context& cx, std::uint16_t local_port);
// A click on `port`'s row opens its details, or closes them when they show that row.
void toggle_port_details(KorvoView& view, korvo_ui::Context& cx, std::uint16_t port);

// The running forwards on every machine.
std::size_t active_forwards(const KorvoView& view);

}  // namespace korvo::gui::ports_tab
