/*
 * Runs the daemon's command line and launches agents through a control client, both blocking the
 * calling thread. Each stops at the first step that fails and returns that step's error as text to
 * show. run_dasko_command judges success by the exit status alone, so output on standard error
 * does not make a failure.
 */
#include "korvo/gui/window/session/dasko_command.h"

#include <fmt/format.h>

#include "korvo_client/child_process.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/discovery.h"
#include "korvo_client/unicode.h"

namespace korvo::gui {
namespace {

// Decoding is lossy, so output that is not valid UTF-8 still gives a text to show.
std::string trimmed_text(const std::string& bytes) {
  const std::string text = korvo_client::unicode::from_utf8_lossy(bytes);
  return std::string(korvo_client::unicode::trim_white_space(text));
}

}  // namespace

DaskoCommandResult run_dasko_command(const std::filesystem::path& home,
                                     const std::optional<std::string>& session,
                                     const std::vector<std::string>& args) {
  const auto binary = korvo_client::discovery::dasko_binary();
  if (!binary) return {true, "dasko binary not found on PATH"};
  // Also drops an inherited DASKO_SESSION, which would override "--session".
  korvo_client::Command command = korvo_client::discovery::dasko_command(*binary, home, session);
  for (const std::string& a : args) command.arg(a);
  auto done = korvo_client::child_process::run(command);
  // Covers a program that could not be run; a program that ran and exited with an error is handled
  // further down.
  if (!done) return {true, done.error().message()};
  std::string text = trimmed_text(done->stdout_bytes);
  const std::string err = trimmed_text(done->stderr_bytes);
  if (!err.empty()) {
    // The newline goes in only between two texts: "a" and "b" give "a\nb", while "b" alone stays
    // "b".
    if (!text.empty()) text += '\n';
    text += err;
  }
  if (!done->success()) return {true, text.empty() ? "The command failed." : text};
  return {false, text.empty() ? "Done." : text};
}

AgentLaunch run_agent_command(korvo_client::ControlClient& client, const std::string& cwd,
                              const std::string& name, const std::string& agent,
                              const std::vector<std::string>& args, const std::string& prompt) {
  namespace control = korvo_client::control;
  // Comes first, since the pane look-up and the start below rely on the workspace being open.
  if (auto opened = control::open_workspace(client, cwd); !opened) {
    return opened.error().message();
  }
  // A failed look-up only means the agent gets a pane of its own.
  auto idle = control::idle_pane(client);
  // Two cases end as no pane: the look-up failed, or it worked and found none idle.
  const std::optional<std::string> pane = idle ? *idle : std::nullopt;
  if (auto started = control::start_agent(client, name, agent, args, pane); !started) {
    return started.error().message();
  }
  // The result is dropped, so a pane that cannot be focused does not keep the agent from its
  // prompt.
  if (pane) (void)control::focus_pane(client, *pane);
  if (auto prompted = control::prompt_agent(client, pane.value_or(name), prompt); !prompted) {
    // The agent has already started at this point; only the prompt's error is returned.
    return prompted.error().message();
  }
  return AgentStarted{fmt::format("started {} as {}", agent, name), pane};
}

}  // namespace korvo::gui
