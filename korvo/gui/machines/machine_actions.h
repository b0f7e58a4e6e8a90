// korvo/gui/machines/machine_actions.h — carrying out one machine action: the daemon's
// `machine` commands for the window's daemon home and session, the daemon's server commands on
// the machine over ssh, and, for an update, this computer's daemon brought to the pinned release
// first. Blocks on child processes, ssh and a download: worker threads only.
//   std::thread([tx, home, session] {
//     tx.send(run_machine_action(home, session, {MachineAction::Restart{"m1"}}));
//   }).detach();
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/machines/machine_action.h"

namespace korvo::gui::machines {

struct LocalDaemon;

// Runs `action` and says how it went; every failure is a Failed result with a readable text (or,
// for a machine whose daemon is too old, NeedsUpgrade). Safe to run on several threads at once.
MachineActionResult run_machine_action(const std::filesystem::path& home,
                                       const std::optional<std::string>& session,
                                       const MachineAction& action);

// The same with this computer's daemon reached through `local` (local_daemon.h).
MachineActionResult run_machine_action(const std::filesystem::path& home,
                                       const std::optional<std::string>& session,
                                       const MachineAction& action, const LocalDaemon& local);

// An Add's profile id and host become words of the daemon's command and the host ssh's
// destination: either is refused when it begins with "-" (it would read as an option) or holds
// white space or a control character.
bool is_valid_profile_word(std::string_view word);

}  // namespace korvo::gui::machines
