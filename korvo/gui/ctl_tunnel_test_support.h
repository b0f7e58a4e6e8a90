// korvo/gui/ctl_tunnel_test_support.h — what the control-tunnel tests share: the ssh script that
// DASKO_SSH names for the whole test program, a stand-in ssh behind it, the clean-up of the
// process-wide tunnels, and waits on a tunnel's state.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

#include "korvo/gui/ctl_tunnel.h"
#include "testing/stand_in_ssh.h"

namespace korvo::gui::ctl_tunnel::testing {

// The tunnel threads read DASKO_SSH whenever they build a command, so it is set once, before the
// first tunnel thread starts, to a script that each test rewrites in place.
const std::filesystem::path& ssh_script();

void use_stand_in(const std::filesystem::path& work, korvo_testing::StandInSsh::Forward forward);

// Every test leaves the process-wide registry empty, also when it fails half-way.
struct StopAllAtEnd {
  ~StopAllAtEnd();
};

// Generous: a loaded machine may take seconds to run a few shells.
bool eventually(const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(20));

bool is_in(std::string_view machine, TunnelState::Kind kind);

}  // namespace korvo::gui::ctl_tunnel::testing
