// Which machines keep a control tunnel, and what the Ports tab says of one.
#include "korvo/gui/ports_tab/ctl_tunnels.h"

#include <gtest/gtest.h>

namespace korvo::gui::ports_tab {
namespace {

using korvo_client::machines::MachineInfo;
using Kind = ctl_tunnel::TunnelState::Kind;

// Without ssh the destination and remote binary keep their defaults, which leaves the machine with
// no SSH target.
MachineInfo tunnel_machine(std::string id, bool enabled, bool ssh) {
  MachineInfo m;
  m.id = std::move(id);
  m.enabled = enabled;
  if (ssh) {
    m.destination = m.id + ".lan";
    m.remote_binary = "dasko";
  }
  return m;
}

TEST(CtlTunnelSwitch, OnlyListedEnabledMachinesThatSshReachesAreWanted) {
  const std::vector<MachineInfo> machines{
      tunnel_machine("on", true, true), tunnel_machine("off", false, true),
      tunnel_machine("no-ssh", true, false), tunnel_machine("unlisted", true, true),
      tunnel_machine("also", true, true)};
  // The ids are in another order than the machines, and each rejected name fails one condition:
  // "off" is disabled, "no-ssh" has no target, "unlisted" is not among the ids and "nowhere" is no
  // machine. That leaves "on" and "also".
  const std::vector<std::string> ids{"also", "on", "off", "no-ssh", "nowhere"};
  std::vector<std::string> wanted;
  for (const auto& t : wanted_ctl_tunnels(machines, ids)) {
    wanted.push_back(t.machine_id);
    // Ties each target to its own machine, so "on" must come with "on.lan".
    EXPECT_EQ(t.target.destination, t.machine_id + ".lan");
  }
  EXPECT_EQ(wanted, (std::vector<std::string>{"on", "also"})) << "in the machines' order";
}

TEST(CtlTunnelSwitch, TheDetailFollowsTheSwitchAndTheTunnelsState) {
  // The second case pairs a switched-off machine with a tunnel that is still up: the switch
  // decides first, so the text is the one for off. With the switch on, no state and Connecting
  // read the same.
  const struct {
    bool on;
    std::optional<ctl_tunnel::TunnelState> state;
    const char* detail;
  } kCases[] = {
      {false, std::nullopt, "Off. Agents there cannot reach this window."},
      {false, ctl_tunnel::TunnelState{Kind::Up, ""}, "Off. Agents there cannot reach this window."},
      {true, std::nullopt, "Connecting…"},
      {true, ctl_tunnel::TunnelState{Kind::Connecting, ""}, "Connecting…"},
      {true, ctl_tunnel::TunnelState{Kind::Up, ""}, "On. Agents there can run `korvo ctl`."},
      {true, ctl_tunnel::TunnelState{Kind::Down, "x"}, "Down: x. Retrying."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.detail);
    EXPECT_EQ(tunnel_detail(c.on, c.state), c.detail);
  }
  EXPECT_EQ(tunnel_title("build box"), "Let agents on build box drive this window");
}

}  // namespace
}  // namespace korvo::gui::ports_tab
