// korvo/gui/machines/machine_actions.cpp — the actions on the daemon's profile catalog (add,
// enable, disable, remove) and Update with this computer's daemon brought to the pinned release
// first; Restart and Stop and upgrade go on in remote_actions.cpp.
#include "korvo/gui/machines/machine_actions.h"

#include <fmt/format.h>

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/machines/daemon_command.h"
#include "korvo/gui/machines/internal/remote_actions.h"
#include "korvo/gui/machines/local_daemon.h"
#include "korvo/gui/updater/dasko_release.h"
#include "korvo_client/discovery.h"

namespace korvo::gui::machines {
namespace {

namespace fs = std::filesystem;
using Result = MachineActionResult;
using Args = std::vector<std::string>;

// Turns one MachineAction into a MachineActionResult. Restart and StopAndUpgrade are handed on at
// once; the other actions become an argument list and a success text in catalog_command and run
// through run_daemon_command. An Add first has its words checked, and an Update first runs
// update_this_computer, whose sentence then leads the final text. A command that fails gives
// Failed, except an Update turned down over daemon versions, which gives NeedsUpgrade.
Result failed(std::string text) { return Result{Result::Failed{std::move(text)}}; }
Result done(std::string text) { return Result{Result::Done{std::move(text)}}; }

// Brings this computer's daemon to the pinned release; says how that went, as the prefix of the
// action's final text.
std::string update_this_computer(const LocalDaemon& local) {
  const updater::EngineConfig config = updater::daemon_engine_config(local.version());
  // A failed check or install here does not stop the Update: it only changes the returned
  // sentence, and the machine's own command still runs. Each sentence ends in a space because more
  // text follows it.
  const auto found = local.check(config);
  if (!found) {
    return fmt::format("Could not check for a newer Dasko ({}). ", found.error().message());
  }
  // An optional inside an expected: no value in the outer one is a failed check, no value in the
  // inner one means there is nothing to install, which adds no words.
  if (!*found) return {};
  if (auto installed = local.install(config, **found); !installed) {
    return fmt::format("Could not update this computer ({}). ", installed.error().message());
  }
  return fmt::format("Updated this computer to v{}. ", (*found)->version.to_string());
}

// One catalog command: its arguments, and the text it says on success.
struct CatalogCommand {
  Args args;
  std::string success;
};

CatalogCommand catalog_command(const MachineAction& action, const std::string& note_local) {
  using A = MachineAction;
  // The success text is built before the command runs, so the caller must use it only once the
  // command has succeeded.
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
          // Update is sent as an enable with --install, so it also enables a machine that was
          // disabled.
          return {{"machine", "enable", a.name, "--install"},
                  fmt::format("{}Installed on `{}`. Restart it to load the new daemon (this "
                              "stops its panes).",
                              note_local, a.name)};
        } else {
          // A new kind of action without a branch above stops the build here instead of running
          // the daemon with no arguments.
          static_assert(std::is_same_v<T, A::Restart> || std::is_same_v<T, A::StopAndUpgrade>);
          return {};  // not catalog commands: remote_actions.cpp carries them out
        }
      },
      action.value);
}

// Depends on the daemon's wording: if neither phrase appears, the Update ends as a plain Failed
// and no upgrade is offered.
bool names_an_old_daemon(const std::string& text) {
  return text.find("protocol version mismatch") != std::string::npos ||
         text.find("does not match local") != std::string::npos;
}

}  // namespace

bool is_valid_profile_word(std::string_view word) {
  if (word.starts_with('-')) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test,
    // which would refuse a name such as büro.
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
  if (const auto* restart = std::get_if<A::Restart>(&action.value)) {
    return internal::restart_machine(home, session, restart->name);
  }
  if (const auto* upgrade = std::get_if<A::StopAndUpgrade>(&action.value)) {
    return internal::stop_and_upgrade(home, session, upgrade->name, local);
  }
  if (const auto* add = std::get_if<A::Add>(&action.value)) {
    // Checked before any process starts, so a refused Add leaves the catalog as it was. The
    // profile id is looked at first and is the one named if both are bad.
    for (const std::string* word : {&add->profile_id, &add->host}) {
      if (!is_valid_profile_word(*word)) {
        return failed(fmt::format("`{}` is not a valid profile id or SSH host", *word));
      }
    }
  }

  // An update's first step, in front of its final text whatever the machine says.
  const auto* update = std::get_if<A::Update>(&action.value);
  // Must come before the binary is looked up and run, so that the command below uses whatever the
  // install left in place.
  const std::string note = update ? update_this_computer(local) : std::string();

  const auto binary = korvo_client::discovery::dasko_binary();
  if (!binary) return failed(note + std::string(kNoDaemonBinary));
  const CatalogCommand command = catalog_command(action, note);
  const auto ran = run_daemon_command(*binary, home, session, command.args);
  if (ran) {
    // Installing does not replace the daemon already running on the machine, so success leaves a
    // restart to ask for.
    if (update) return Result{Result::NeedsRestart{update->name, command.success}};
    return done(command.success);
  }
  const std::string& text = ran.error().text;
  // When the command never started, the text is the system's reason and not the daemon's, so it is
  // not searched for version phrases.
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
