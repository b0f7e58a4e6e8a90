/*
 * Joins the Ports tab to the main window: one call makes the tab's record among the window's
 * pages, the other hands over the functions that mark the listing stale and draw the tab. The
 * record has to be made first, since both functions fetch it. Each draw gathers the settings,
 * endpoint and record into the view's inputs, and a press comes back as a PortsCommand that
 * run_command passes to one action.
 */
#include "korvo/gui/ports_tab/ports_window.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/gui/ctl_tunnel.h"
#include "korvo/gui/ports_tab/ctl_tunnels.h"
#include "korvo/gui/ports_tab/ports_actions.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_view.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/machines.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::ports_tab {
namespace {

// Drops only the time of the listing; the rows stay as they are.
void mark_stale(KorvoView& v) { v.pages.get<PortsTab>().loaded_at.reset(); }

// Falls back to the bare id when the endpoint's machine is not in the list.
std::string endpoint_name(const KorvoView& v) {
  if (!v.endpoint) return "this computer";
  const auto* machine = find_machine(v.machines, *v.endpoint);
  return machine != nullptr ? machine->display_name() : *v.endpoint;
}

// Empty for this computer, which needs no tunnel. Otherwise the switch follows the saved setting,
// and the tunnel's state only affects the detail text.
std::optional<TunnelSwitch> tunnel_switch(const KorvoView& v) {
  if (!v.endpoint) return std::nullopt;
  const auto& ids = v.settings.ctl_tunnels;
  const bool on = std::find(ids.begin(), ids.end(), *v.endpoint) != ids.end();
  return TunnelSwitch{.on = on, .detail = tunnel_detail(on, ctl_tunnel::state(*v.endpoint))};
}

// Takes the command by value so that the kill case can move the process name out of it.
void run_command(KorvoView& v, korvo_ui::Context& cx, PortsCommand command) {
  std::visit(korvo_client::Overloaded{
                 [&](RefreshPressed) { refresh_ports(v, cx); },
                 [&](TunnelToggled) { toggle_ctl_tunnel(v, cx); },
                 [&](const ForwardPressed& c) { forward_port(v, cx, c.port); },
                 [&](StopPressed c) { stop_port_forward(v, cx, c.port); },
                 [&](OpenPressed c) { open_local_port(v, cx, c.local_port); },
                 [&](KillPressed& c) {
                   begin_kill_process(v, cx, c.port, c.pid, std::move(c.process), c.command_line);
                 },
                 [&](RowClicked c) { toggle_port_details(v, cx, c.port); },
             },
             command);
}

korvo_ui::Element render_tab(KorvoView& v, korvo_ui::Window&, float width) {
  const PortsInputs in{
      .look = {.theme = v.theme,
               .ui_size = v.settings.ui_font_size,
               .ui_family = v.settings.ui_font,
               .code_family = terminal_font_family(v.settings)},
      .tab = v.pages.get<PortsTab>(),
      .endpoint = v.endpoint,
      .endpoint_name = endpoint_name(v),
      .tunnel = tunnel_switch(v),
      .width = width,
      .on =
          [self = v.self](PortsCommand command, korvo_ui::EventContext&) {
            // The handler can run after this draw has ended, so it captures the view's own handle
            // instead of v and does nothing once the view is gone.
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              run_command(v, cx, std::move(command));
            });
          },
  };
  return render_ports_tab(in);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<PortsTab>(); }

SideTab side_tab() { return {.mark_stale = &mark_stale, .render = &render_tab}; }

}  // namespace korvo::gui::ports_tab
