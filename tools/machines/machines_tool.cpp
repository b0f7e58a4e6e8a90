// tools/machines/machines_tool.cpp — the words of korvo-machines, the action they name, and the
// result printed.
#include "tools/machines/machines_tool.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

#include "korvo/gui/machines/machine_actions.h"
#include "korvo_client/discovery.h"
#include "korvo_client/overloaded.h"

namespace korvo::tools::machines {
namespace {

namespace gm = korvo::gui::machines;
using Action = gm::MachineAction;
using Result = gm::MachineActionResult;

constexpr const char* kUsage =
    "usage: korvo-machines ACTION [NAME] [--home H] [--session S]\n"
    "actions: enable NAME, disable NAME, remove NAME, update NAME, restart NAME,\n"
    "         stop-and-upgrade NAME,\n"
    "         add ID --host HOST [--label L] [--remote-session R] [--install]\n";

ToolResult usage(std::string complaint = {}) {
  return {2, complaint.empty() ? kUsage : "korvo-machines: " + complaint + "\n" + kUsage};
}

std::optional<Action> named_action(const std::string& word, const std::string& name) {
  if (word == "enable") return Action{Action::Enable{name}};
  if (word == "disable") return Action{Action::Disable{name}};
  if (word == "remove") return Action{Action::Remove{name}};
  if (word == "update") return Action{Action::Update{name}};
  if (word == "restart") return Action{Action::Restart{name}};
  if (word == "stop-and-upgrade") return Action{Action::StopAndUpgrade{name}};
  return std::nullopt;
}

std::string printed(const Result& result) {
  return std::visit(korvo_client::Overloaded{
                        [&](const Result::Done&) { return "Done: " + result.message(); },
                        [&](const Result::NeedsRestart& r) {
                          return fmt::format("NeedsRestart {}: {}", r.machine, result.message());
                        },
                        [&](const Result::NeedsUpgrade& r) {
                          return fmt::format("NeedsUpgrade {}: {}", r.machine, result.message());
                        },
                        [&](const Result::Failed&) { return "Failed: " + result.message(); },
                    },
                    result.value);
}

}  // namespace

ToolResult run(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  std::optional<std::filesystem::path> home;
  std::optional<std::string> session;
  Action::Add add;
  bool add_options = false;
  bool host_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--install") {
      add.install = add_options = true;
      continue;
    }
    if (!arg.starts_with("--")) {
      words.push_back(arg);
      continue;
    }
    if (i + 1 == args.size()) return usage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--home") {
      home = value;
    } else if (arg == "--session") {
      session = value;
    } else if (arg == "--host") {
      add.host = value;
      add_options = host_given = true;
    } else if (arg == "--label") {
      add.label = value;
      add_options = true;
    } else if (arg == "--remote-session") {
      add.session = value;
      add_options = true;
    } else {
      return usage("unknown option " + arg);
    }
  }
  if (words.size() != 2) return usage();

  std::optional<Action> action;
  if (words[0] == "add") {
    if (!host_given) return usage("add needs --host");
    add.profile_id = words[1];
    action = Action{add};
  } else {
    if (add_options) return usage("only add takes --host, --label, --remote-session and --install");
    action = named_action(words[0], words[1]);
    if (!action) return usage("unknown action \"" + words[0] + "\"");
  }
  const Result result = gm::run_machine_action(home.value_or(korvo_client::discovery::config_dir()),
                                               session, *action);
  return {result.failed() ? 1 : 0, printed(result) + "\n"};
}

}  // namespace korvo::tools::machines
