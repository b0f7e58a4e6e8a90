// korvo/gui/ports_tab/ctl_tunnels.h — which saved machines keep a control tunnel to this window
// (the `ctl_tunnels` setting, for enabled machines that ssh reaches), handing that list to the
// tunnel manager, and what the Ports tab says of a machine's tunnel. Called by the machine list
// when it changes and by the tab's switch. UI thread.
//   apply_ctl_tunnels(view.machines, view.settings.ctl_tunnels, config_dir / "korvo.sock");
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/ctl_tunnel.h"
#include "korvo_client/machines.h"

namespace korvo::gui::ports_tab {

// Every enabled machine whose id is in `ids` and which has an SSH target, in the machines' order.
std::vector<ctl_tunnel::WantedTunnel> wanted_ctl_tunnels(
    std::span<const korvo_client::machines::MachineInfo> machines,
    std::span<const std::string> ids);

// The tunnel manager keeps a tunnel towards `local_socket` for each wanted machine and stops
// the others.
void apply_ctl_tunnels(std::span<const korvo_client::machines::MachineInfo> machines,
                       std::span<const std::string> ids, const std::filesystem::path& local_socket);

// The switch's title for a machine: "Let agents on {} drive this window".
std::string tunnel_title(const std::string& display_name);
// The line under the switch: off, or on with the tunnel's state (none: not reported yet).
std::string tunnel_detail(bool on, const std::optional<ctl_tunnel::TunnelState>& state);

}  // namespace korvo::gui::ports_tab
