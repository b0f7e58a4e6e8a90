// korvo/gui/window/session/dasko_command.h — two blocking services that the window's workers share:
// the daemon's own command line (a restart, a stop) with what it printed as the one text to show,
// and starting an agent in a workspace and giving it its first prompt. Worker threads only.
//   auto result = run_dasko_command(home, "work", {"server", "restart"});
//   if (result.failed) toast_error(result.text);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/control_fwd.h"

namespace korvo::gui {

struct DaskoCommandResult {
  bool failed = false;
  std::string text;
  friend bool operator==(const DaskoCommandResult&, const DaskoCommandResult&) = default;
};

// Runs the daemon binary (with "--session <session>" when given, then `args`, DASKO_HOME set to
// `home`, DASKO_SESSION removed) to its end. The text is its trimmed standard output, then its trimmed standard error on
// a line of its own; "Done." or "The command failed." when both are empty. Without a daemon
// binary nothing starts: {true, "dasko binary not found on PATH"}.
DaskoCommandResult run_dasko_command(const std::filesystem::path& home,
                                     const std::optional<std::string>& session,
                                     const std::vector<std::string>& args);

struct AgentStarted {
  std::string message;              // "started {agent} as {name}"
  std::optional<std::string> pane;  // the idle pane the agent took over
  friend bool operator==(const AgentStarted&, const AgentStarted&) = default;
};
// The failure is the text to show.
using AgentLaunch = std::variant<std::string, AgentStarted>;

// Opens `cwd` as a workspace, starts `agent` there as `name` (in the focused pane when nothing
// runs in it, which then gets the focus) and prompts it: by the pane's id when it took one over,
// else by its name.
AgentLaunch run_agent_command(korvo_client::ControlClient& client, const std::string& cwd,
                              const std::string& name, const std::string& agent,
                              const std::vector<std::string>& args, const std::string& prompt);

}  // namespace korvo::gui
