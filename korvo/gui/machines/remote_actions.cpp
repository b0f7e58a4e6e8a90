// korvo/gui/machines/remote_actions.cpp — Restart and Stop and upgrade: the machine's entry in
// the daemon's list, its daemon stopped or restarted over ssh, and a reinstall that never leaves
// the profile missing when the daemon takes it back.
#include "korvo/gui/machines/internal/remote_actions.h"

#include <fmt/format.h>

#include <expected>
#include <initializer_list>
#include <utility>
#include <vector>

#include "korvo/gui/machines/daemon_command.h"
#include "korvo/gui/machines/local_daemon.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"

namespace korvo::gui::machines::internal {
namespace {

namespace fs = std::filesystem;
using korvo_client::machines::MachineInfo;
using Result = MachineActionResult;
using Args = std::vector<std::string>;

Result failed_with(std::string text) { return Result{Result::Failed{std::move(text)}}; }
Result done_with(std::string text) { return Result{Result::Done{std::move(text)}}; }

// The daemon's commands of one action.
struct Catalog {
  fs::path binary;
  const fs::path& home;
  const std::optional<std::string>& session;

  std::expected<void, CommandFailure> run(const Args& args) const {
    return run_daemon_command(binary, home, session, args);
  }
};

// The first entry of the daemon's list with this id.
std::expected<MachineInfo, Result> find_machine(const fs::path& home,
                                                const std::optional<std::string>& session,
                                                const std::string& name) {
  for (MachineInfo& machine : korvo_client::machines::list_machines(home, session)) {
    if (machine.id == name) return std::move(machine);
  }
  return std::unexpected(failed_with(fmt::format("machine `{}` is not in the catalog", name)));
}

std::string stop_note(const MachineInfo& machine) {
  const auto stopped = korvo_client::machines::stop_remote(machine);
  if (!stopped) {
    return fmt::format("Could not stop the old daemon ({}). ", stopped.error().message());
  }
  if (stopped->empty()) return "Stopped the old daemon. ";
  return fmt::format("Stop said: {}. ", *stopped);
}

// "machine add" with the profile as the daemon's list has it.
Args profile_args(const MachineInfo& machine) {
  Args args{"machine", "add", machine.id, "--host", machine.destination};
  if (!machine.label.empty()) args.insert(args.end(), {"--label", machine.label});
  if (machine.preferred_session) args.insert(args.end(), {"--session", *machine.preferred_session});
  return args;
}

Args with(Args args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

// Removes the profile and adds it again with a daemon install; when the install fails, tries the
// machine's installed binary of this computer's daemon version, and failing that restores the
// old profile disabled. `note` is what the stop said.
Result reinstall(const Catalog& daemon, const std::string& name, const std::string& note,
                 const LocalDaemon& local) {
  auto found = find_machine(daemon.home, daemon.session, name);
  if (!found) return failed_with(note + found.error().message());
  const MachineInfo& machine = *found;
  const Args profile = profile_args(machine);

  if (auto removed = daemon.run({"machine", "remove", name}); !removed) {
    return failed_with(
        fmt::format("{}could not remove `{}`: {}", note, name, removed.error().text));
  }
  auto installed = daemon.run(with(profile, {"--install"}));
  if (installed) return done_with(fmt::format("{}Reinstalled `{}` on the new Dasko.", note, name));
  const std::string install_text = installed.error().text;

  if (const auto version = local.version()) {
    const auto binary =
        korvo_client::machines::find_installed_binary(machine, version->to_string());
    if (binary && daemon.run(with(profile, {"--disabled", "--remote-binary", *binary}))) {
      if (auto enabled = daemon.run({"machine", "enable", name}); !enabled) {
        return failed_with(fmt::format(
            "{}Installed {} but enabling `{}` failed: {}. The profile is saved disabled.", note,
            *binary, name, enabled.error().text));
      }
      return done_with(fmt::format("{}Reinstalled `{}` on the new Dasko (install reported: {}).",
                                   note, name, install_text));
    }
  }

  Args restore = with(profile, {"--disabled"});
  if (!machine.remote_binary.empty()) {
    restore.insert(restore.end(), {"--remote-binary", machine.remote_binary});
  }
  const auto restored = daemon.run(restore);
  const std::string restore_text =
      restored ? std::string("The old profile was restored, disabled.")
               : fmt::format("Restoring the old profile also failed: {}", restored.error().text);
  return failed_with(fmt::format("{}{}\n{}", note, install_text, restore_text));
}

}  // namespace

Result restart_machine(const fs::path& home, const std::optional<std::string>& session,
                       const std::string& name) {
  auto machine = find_machine(home, session, name);
  if (!machine) return std::move(machine.error());
  if (auto restarted = korvo_client::machines::run_server_command(*machine, "restart");
      !restarted) {
    return failed_with(restarted.error().message());
  }
  return done_with(fmt::format("Restarted `{}` on the new Dasko.", name));
}

Result stop_and_upgrade(const fs::path& home, const std::optional<std::string>& session,
                        const std::string& name, const LocalDaemon& local) {
  auto machine = find_machine(home, session, name);
  if (!machine) return std::move(machine.error());
  const std::string note = stop_note(*machine);
  const auto binary = korvo_client::discovery::dasko_binary();
  if (!binary) return failed_with(note + std::string(kNoDaemonBinary));
  return reinstall(Catalog{*binary, home, session}, name, note, local);
}

}  // namespace korvo::gui::machines::internal
