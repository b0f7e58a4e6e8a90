// korvo/gui/ports_tab/ports_view.h — the Ports tab under the right sidebar's header: its header
// ("Listening on {}" and Refresh), a machine's control tunnel switch, and the body: the rows of
// listening ports with their status lines, buttons and details, or the line that says why there
// are none. Reads its inputs (ports_view_inputs.h); its listeners hand back commands. UI thread.
//   area.child(render_ports_tab(in));
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/ports_tab/ports_view_inputs.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::ports_tab {

struct PortRow;

// The body's line while no listing has arrived and nothing failed, and for an empty one.
inline constexpr std::string_view kLookingForPorts = "Looking for listening ports…";
inline constexpr std::string_view kNothingListening =
    "Nothing is listening yet. Start a dev server and it appears here.";

korvo_ui::Element render_ports_tab(const PortsInputs& in);

// One row ("korvo-ports-row-{port}"): the port and the process over the status line, the
// buttons, and the details block when the row is the expanded one.
korvo_ui::Element render_port_row(const PortsInputs& in, const PortRow& row);
// The "Open in browser" chip of `port`'s row, opening `local_port`.
korvo_ui::Element render_open_in_browser(const PortsInputs& in, std::uint16_t port,
                                         std::uint16_t local_port);
// A status line in max(U − 1, 8) px and `color`.
korvo_ui::Element render_port_status(const PortsLook& look, std::string text, style::Rgba color);

}  // namespace korvo::gui::ports_tab
