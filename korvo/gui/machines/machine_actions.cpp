// korvo/gui/machines/machine_actions.cpp — the seven actions: the catalog commands, the restart
// over ssh, the local update in front of an Update, and the stop and reinstall of a Stop and
// upgrade, which never leaves the profile missing when the daemon takes it back.
#include "korvo/gui/machines/machine_actions.h"

#include <fmt/format.h>

#include <expected>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/machines/daemon_command.h"
#include "korvo/gui/machines/local_daemon.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"

namespace korvo::gui::machines {
namespace {

namespace fs = std::filesystem;
using korvo_client::machines::MachineInfo;
using Result = MachineActionResult;
using Args = std::vector<std::string>;

constexpr std::string_view kNoDaemonBinary = "dasko binary not found on PATH";

Result failed(std::string text) { return Result{Result::Failed{std::move(text)}}; }
Result done(std::string text) { return Result{Result::Done{std::move(text)}}; }

// What every daemon command of one action shares.
struct Daemon {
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
  return std::unexpected(failed(fmt::format("machine `{}` is not in the catalog", name)));
}

// Brings this computer's daemon to the pinned release; says how that went, as the prefix of the
// action's final text.
std::string update_this_computer(const LocalDaemon& local) {
  const updater::EngineConfig config = updater::daemon_engine_config(local.version());
  const auto found = local.check(config);
  if (!found) {
    return fmt::format("Could not check for a newer Dasko ({}). ", found.error().message());
  }
  if (!*found) return {};
  if (auto installed = local.install(config, **found); !installed) {
    return fmt::format("Could not update this computer ({}). ", installed.error().message());
  }
  return fmt::format("Updated this computer to v{}. ", (*found)->version.to_string());
}

std::string stop_note(const MachineInfo& machine) {
  const auto stopped = korvo_client::machines::stop_remote(machine);
  if (!stopped) return fmt::format("Could not stop the old daemon ({}). ", stopped.error().message());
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
Result reinstall(const Daemon& daemon, const std::string& name, const std::string& note,
                 const LocalDaemon& local) {
  auto found = find_machine(daemon.home, daemon.session, name);
  if (!found) return failed(note + found.error().message());
  const MachineInfo& machine = *found;
  const Args profile = profile_args(machine);

  if (auto removed = daemon.run({"machine", "remove", name}); !removed) {
    return failed(fmt::format("{}could not remove `{}`: {}", note, name, removed.error().text));
  }
  auto installed = daemon.run(with(profile, {"--install"}));
  if (installed) return done(fmt::format("{}Reinstalled `{}` on the new Dasko.", note, name));
  const std::string install_text = installed.error().text;

  if (const auto version = local.version()) {
    const auto binary =
        korvo_client::machines::find_installed_binary(machine, version->to_string());
    if (binary && daemon.run(with(profile, {"--disabled", "--remote-binary", *binary}))) {
      if (auto enabled = daemon.run({"machine", "enable", name}); !enabled) {
        return failed(
            fmt::format("{}Installed {} but enabling `{}` failed: {}. The profile is saved disabled.",
                        note, *binary, name, enabled.error().text));
      }
      return done(fmt::format("{}Reinstalled `{}` on the new Dasko (install reported: {}).", note,
                              name, install_text));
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
  return failed(fmt::format("{}{}\n{}", note, install_text, restore_text));
}

Result restart(const fs::path& home, const std::optional<std::string>& session,
               const std::string& name) {
  auto machine = find_machine(home, session, name);
  if (!machine) return std::move(machine.error());
  if (auto restarted = korvo_client::machines::run_server_command(*machine, "restart");
      !restarted) {
    return failed(restarted.error().message());
  }
  return done(fmt::format("Restarted `{}` on the new Dasko.", name));
}

// One catalog command: its arguments, and the text it says on success.
struct CatalogCommand {
  Args args;
  std::string success;
};

CatalogCommand catalog_command(const MachineAction& action, const std::string& note_local) {
  using A = MachineAction;
  return std::visit(
      [&](const auto& a) -> CatalogCommand {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, A::Add>) {
          Args args{"machine", "add", a.profile_id, "--host", a.host};
          if (!a.label.empty()) args.insert(args.end(), {"--label", a.label});
          if (!a.session.empty()) args.insert(args.end(), {"--session", a.session});
          if (a.install) args.emplace_back("--install");
          return {std::move(args), fmt::format("Added `{}`.", a.profile_id)};
        } else if constexpr (std::is_same_v<T, A::Enable>) {
          return {{"machine", "enable", a.name}, fmt::format("Enabled `{}`.", a.name)};
        } else if constexpr (std::is_same_v<T, A::Disable>) {
          return {{"machine", "disable", a.name}, fmt::format("Disabled `{}`.", a.name)};
        } else if constexpr (std::is_same_v<T, A::Remove>) {
          return {{"machine", "remove", a.name}, fmt::format("Removed `{}`.", a.name)};
        } else if constexpr (std::is_same_v<T, A::Update>) {
          return {{"machine", "enable", a.name, "--install"},
                  fmt::format("{}Installed on `{}`. Restart it to load the new daemon (this "
                              "stops its panes).",
                              note_local, a.name)};
        } else {
          static_assert(std::is_same_v<T, A::Restart> || std::is_same_v<T, A::StopAndUpgrade>);
          return {};  // not catalog commands: run_machine_action takes them first
        }
      },
      action.value);
}

bool names_an_old_daemon(const std::string& text) {
  return text.find("protocol version mismatch") != std::string::npos ||
         text.find("does not match local") != std::string::npos;
}

}  // namespace

bool is_valid_profile_word(std::string_view word) {
  if (word.starts_with('-')) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte <= 0x20 || byte == 0x7f) return false;  // ASCII white space and controls
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
    if (byte == 0xc2 && i + 1 < word.size()) {
      const auto next = static_cast<unsigned char>(word[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return false;
    }
  }
  return true;
}

MachineActionResult run_machine_action(const fs::path& home,
                                       const std::optional<std::string>& session,
                                       const MachineAction& action, const LocalDaemon& local) {
  using A = MachineAction;
  if (const auto* restart_action = std::get_if<A::Restart>(&action.value)) {
    return restart(home, session, restart_action->name);
  }
  if (const auto* add = std::get_if<A::Add>(&action.value)) {
    for (const std::string* word : {&add->profile_id, &add->host}) {
      if (!is_valid_profile_word(*word)) {
        return failed(fmt::format("`{}` is not a valid profile id or SSH host", *word));
      }
    }
  }

  // What the way here learned, in front of the action's final text.
  std::string note;
  const auto* upgrade = std::get_if<A::StopAndUpgrade>(&action.value);
  if (upgrade) {
    auto machine = find_machine(home, session, upgrade->name);
    if (!machine) return std::move(machine.error());
    note = stop_note(*machine);
  }
  const auto* update = std::get_if<A::Update>(&action.value);
  if (update) note = update_this_computer(local);

  const auto binary = korvo_client::discovery::dasko_binary();
  if (!binary) return failed(note + std::string(kNoDaemonBinary));
  const Daemon daemon{*binary, home, session};
  if (upgrade) return reinstall(daemon, upgrade->name, note, local);

  const CatalogCommand command = catalog_command(action, note);
  const auto ran = daemon.run(command.args);
  if (ran) {
    if (update) return Result{Result::NeedsRestart{update->name, command.success}};
    return done(command.success);
  }
  const std::string& text = ran.error().text;
  if (update && ran.error().started && names_an_old_daemon(text)) {
    return Result{Result::NeedsUpgrade{
        update->name,
        fmt::format("{}`{}` runs a Dasko too old for this client. Click Stop & upgrade to stop it "
                    "(its session is saved) and install the new binary.",
                    note, update->name)}};
  }
  return failed(note + text);
}

MachineActionResult run_machine_action(const fs::path& home,
                                       const std::optional<std::string>& session,
                                       const MachineAction& action) {
  return run_machine_action(home, session, action, LocalDaemon::engine());
}

}  // namespace korvo::gui::machines
