// korvo/gui/ports_tab/ports_view_inputs.h — what the Ports tab's renders read of the window, and
// the commands their header, switch, rows and buttons hand back. The renders never see the window:
// it fills the inputs each frame and runs the commands (ports_window.cpp), so the trees can be
// drawn from inputs a test owns.
//   PortsInputs in{look, &tab, endpoint, "this computer", ...};  area.child(render_ports_tab(in));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "korvo/gui/style/theme.h"
#include "korvo_client/ports.h"
#include "korvo_ui/events.h"

namespace korvo::gui::ports_tab {

struct PortsTab;

struct PortsLook {
  const style::Theme& theme;
  float ui_size = 13;                    // the interface font size
  std::optional<std::string> ui_family;  // the interface font (none: the system's), for Refresh
  std::string code_family;  // the terminal font's family as installed, for the port numbers
};

// The header's Refresh; the control tunnel switch.
struct RefreshPressed {};
struct TunnelToggled {};
// A row's buttons: forward its port here, stop (or dismiss) its forward, open a local port in
// the browser, ask to kill its process.
struct ForwardPressed {
  korvo_client::ports::ListeningPort port;
};
struct StopPressed {
  std::uint16_t port = 0;
};
struct OpenPressed {
  std::uint16_t local_port = 0;
};
struct KillPressed {
  std::uint16_t port = 0;
  std::uint32_t pid = 0;
  std::string process;
  std::string command_line;
};
// A click on a row: its details open, or close when they show that row.
struct RowClicked {
  std::uint16_t port = 0;
};

using PortsCommand = std::variant<RefreshPressed, TunnelToggled, ForwardPressed, StopPressed,
                                  OpenPressed, KillPressed, RowClicked>;
// Runs a command on the UI thread.
using PortsCommandSink = std::function<void(PortsCommand, korvo_ui::EventContext&)>;

// The control tunnel switch of the machine on show.
struct TunnelSwitch {
  bool on = false;
  std::string detail;  // the line under the switch (tunnel_detail)
};

struct PortsInputs {
  PortsLook look;
  const PortsTab& tab;                  // the listing, the forwards and the expanded row
  std::optional<std::string> endpoint;  // the machine on show; none: this computer
  std::string endpoint_name;            // "this computer", or the machine's display name
  std::optional<TunnelSwitch> tunnel;   // only on a machine
  float width = 0;                      // the sidebar's width this frame; the tab fills its height
  PortsCommandSink on;
};

}  // namespace korvo::gui::ports_tab
