// korvo/gui/machines/machine_action.h — what a person asks of a saved machine (add, enable,
// disable, remove, update, restart, stop and upgrade), what came of it, and the offers and
// confirmations of the Settings page's machines section that a result changes. Plain records:
// run_machine_action (machine_actions.h) carries an action out on a worker thread, and the result
// travels back to the window over a channel.
//   MachineActionResult result = run_machine_action(home, session, {MachineAction::Enable{"m1"}});
//   prompts.apply(result);
//   show(result.message());  // "Enabled `m1`."
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace korvo::gui::machines {

struct MachineAction {
  // Adds a profile. The texts come trimmed from the form; label and session may be empty.
  struct Add {
    std::string profile_id;
    std::string host;
    std::string label;
    std::string session;
    bool install = false;  // install the daemon on the host when it is missing
    friend bool operator==(const Add&, const Add&) = default;
  };
  struct Enable {
    std::string name;
    friend bool operator==(const Enable&, const Enable&) = default;
  };
  struct Disable {
    std::string name;
    friend bool operator==(const Disable&, const Disable&) = default;
  };
  struct Remove {
    std::string name;
    friend bool operator==(const Remove&, const Remove&) = default;
  };
  // Brings this computer's daemon to the pinned release, then enables the profile with a daemon
  // install on the machine.
  struct Update {
    std::string name;
    friend bool operator==(const Update&, const Update&) = default;
  };
  // Restarts the daemon server on the machine.
  struct Restart {
    std::string name;
    friend bool operator==(const Restart&, const Restart&) = default;
  };
  // Stops the machine's old daemon and reinstalls the profile on the new one.
  struct StopAndUpgrade {
    std::string name;
    friend bool operator==(const StopAndUpgrade&, const StopAndUpgrade&) = default;
  };

  std::variant<Add, Enable, Disable, Remove, Update, Restart, StopAndUpgrade> value;
  friend bool operator==(const MachineAction&, const MachineAction&) = default;
};

struct MachineActionResult {
  struct Done {
    std::string message;
    friend bool operator==(const Done&, const Done&) = default;
  };
  // The machine got a new daemon that only a restart loads: a Restart is offered for it.
  struct NeedsRestart {
    std::string machine;
    std::string message;
    friend bool operator==(const NeedsRestart&, const NeedsRestart&) = default;
  };
  // The machine runs a daemon too old for this client: a Stop and upgrade is offered for it.
  struct NeedsUpgrade {
    std::string machine;
    std::string message;
    friend bool operator==(const NeedsUpgrade&, const NeedsUpgrade&) = default;
  };
  struct Failed {
    std::string message;
    friend bool operator==(const Failed&, const Failed&) = default;
  };

  std::variant<Done, NeedsRestart, NeedsUpgrade, Failed> value;

  // The text a person reads: the message, or "Done." ("The command failed." for Failed) when it
  // is empty.
  std::string message() const;
  bool failed() const { return std::holds_alternative<Failed>(value); }

  friend bool operator==(const MachineActionResult&, const MachineActionResult&) = default;
};

// The state of the Settings page's machines section that results change: which machine each
// offer or confirmation is for.
struct MachinePrompts {
  std::optional<std::string> restart_offer;    // a Restart is offered for it
  std::optional<std::string> upgrade_offer;    // a Stop and upgrade is offered for it
  std::optional<std::string> stop_confirm;     // its stop waits for a second click
  std::optional<std::string> restart_confirm;  // its restart waits for a second click

  // Done clears all four; NeedsRestart offers the restart and clears the upgrade offer and the
  // stop confirmation; NeedsUpgrade offers the upgrade and clears the stop confirmation; Failed
  // changes nothing.
  void apply(const MachineActionResult& result);

  friend bool operator==(const MachinePrompts&, const MachinePrompts&) = default;
};

}  // namespace korvo::gui::machines
