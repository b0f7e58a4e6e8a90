// korvo/gui/machines/internal/remote_actions.h — the two actions that work on a machine's own
// daemon over ssh, through its entry in the daemon's list: Restart, and Stop and upgrade with its
// reinstall. run_machine_action hands them over; worker threads only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "korvo/gui/machines/machine_action.h"

namespace korvo::gui::machines {
struct LocalDaemon;
}  // namespace korvo::gui::machines

namespace korvo::gui::machines::internal {

// "Restarted `{}` on the new Dasko.", or the failure of the server command.
MachineActionResult restart_machine(const std::filesystem::path& home,
                                    const std::optional<std::string>& session,
                                    const std::string& name);

// Stops the machine's daemon, then removes the profile and adds it again with a daemon install;
// when that install fails, tries the machine's installed binary of this computer's daemon
// version, and failing that restores the old profile disabled. Every text begins with what the
// stop said.
MachineActionResult stop_and_upgrade(const std::filesystem::path& home,
                                     const std::optional<std::string>& session,
                                     const std::string& name, const LocalDaemon& local);

}  // namespace korvo::gui::machines::internal
