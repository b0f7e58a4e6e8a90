/*
 * Turns the saved machines and the ids in the setting into the list of tunnels to keep, and words
 * a tunnel's state for the tab. The whole list is handed over on each call, so a machine is
 * switched off by being absent from it.
 */
#include "korvo/gui/ports_tab/ctl_tunnels.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace korvo::gui::ports_tab {

using korvo_client::machines::MachineInfo;

std::vector<ctl_tunnel::WantedTunnel> wanted_ctl_tunnels(std::span<const MachineInfo> machines,
                                                         std::span<const std::string> ids) {
  std::vector<ctl_tunnel::WantedTunnel> wanted;
  for (const MachineInfo& m : machines) {
    // The outer loop runs over the machines, so an id that matches none of them is ignored and an
    // id listed twice still gives one tunnel.
    if (!m.enabled || std::find(ids.begin(), ids.end(), m.id) == ids.end()) continue;
    if (auto ssh = m.ssh_target()) wanted.push_back({m.id, *std::move(ssh)});
  }
  return wanted;
}

void apply_ctl_tunnels(std::span<const MachineInfo> machines, std::span<const std::string> ids,
                       const std::filesystem::path& local_socket) {
  ctl_tunnel::sync(wanted_ctl_tunnels(machines, ids), local_socket);
}

std::string tunnel_title(const std::string& display_name) {
  return fmt::format("Let agents on {} drive this window", display_name);
}

std::string tunnel_detail(bool on, const std::optional<ctl_tunnel::TunnelState>& state) {
  using Kind = ctl_tunnel::TunnelState::Kind;
  if (!on) return "Off. Agents there cannot reach this window.";
  // A tunnel that has not reported yet reads as connecting; this test also makes the dereferences
  // below valid.
  if (!state || state->kind == Kind::Connecting) return "Connecting…";
  if (state->kind == Kind::Up) return "On. Agents there can run `korvo ctl`.";
  return fmt::format("Down: {}. Retrying.", state->reason);
}

}  // namespace korvo::gui::ports_tab
