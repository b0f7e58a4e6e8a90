/*
 * Carries out mission control's actions on agents and turns each result into an ActionOutcome
 * holding an error flag and a line of text. Each job checks for a control client first, sends its
 * request, and reports either the request's error or a success line naming the agent. Resuming
 * takes two requests, with a pure selection step between them that picks a session from the
 * daemon's list. The jobs share no state; everything they need comes in as arguments.
 */
#include "korvo/gui/jobs/mission_jobs.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo_client/control.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/error.h"
#include "korvo_client/mission.h"

namespace korvo::gui::jobs {
namespace {

using mission::AgentAction;

MissionMessage mission_failed(std::string text) { return ActionOutcome{true, std::move(text)}; }

// The size test keeps the root folder: "/" stays "/", while "/a//" becomes "/a". The result is a
// view into the caller's text and must not outlive it.
std::string_view without_trailing_slash(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// These are the words for a finished action and differ from the verbs of mission_action_verb: Stop
// is reported as "Interrupted". A new action needs an entry in both switches and in run_action.
std::string_view success_word(AgentAction action) {
  switch (action) {
    case AgentAction::Approve:
      return "Approved";
    case AgentAction::Stop:
      return "Interrupted";
    case AgentAction::Fork:
      return "Forked";
    case AgentAction::Close:
      return "Closed";
  }
  return "";
}

std::expected<void, korvo_client::Error> run_action(korvo_client::ControlClient& client,
                                                    const std::string& pane, AgentAction action) {
  switch (action) {
    case AgentAction::Approve:
      // Approving and stopping are key presses sent to the agent's pane, so success means that the
      // daemon accepted the keys, not that the agent has acted on them.
      return korvo_client::mission::agent_keys(client, pane, {"y", "enter"});
    case AgentAction::Stop:
      return korvo_client::mission::agent_keys(client, pane, {"escape"});
    case AgentAction::Fork:
      return korvo_client::mission::fork_agent(client, pane);
    case AgentAction::Close:
      return korvo_client::control::close_pane(client, pane);
  }
  return {};
}

}  // namespace

std::string_view mission_action_verb(AgentAction action) {
  switch (action) {
    case AgentAction::Approve:
      return "Approve";
    case AgentAction::Stop:
      return "Stop";
    case AgentAction::Fork:
      return "Fork";
    case AgentAction::Close:
      return "Close";
  }
  return "";
}

// `pane` alone decides which agent is acted on; `agent` is used just for the text of the success
// line.
MissionMessage mission_action_job(ControlTarget target, std::string pane, std::string agent,
                                  AgentAction action) {
  if (!target) return mission_failed(std::string(kNoDaemon));
  auto done = run_action(*target, pane, action);
  if (!done) return mission_failed(done.error().message());
  return ActionOutcome{false, fmt::format("{} {}", success_word(action), agent)};
}

MissionMessage mission_answer_job(ControlTarget target, std::string pane, std::string text,
                                  std::string agent) {
  if (!target) return mission_failed(std::string(kNoDaemon));
  auto done = korvo_client::control::prompt_agent(*target, pane, text);
  if (!done) return mission_failed(done.error().message());
  return ActionOutcome{false, fmt::format("Answered {}", agent)};
}

std::optional<std::string> resume_session_id(
    std::span<const korvo_client::control::AgentSession> sessions, std::string_view agent,
    std::string_view folder, std::size_t n, std::span<const std::string> open_ids) {
  const std::string_view wanted = without_trailing_slash(folder);
  std::size_t skipped = 0;
  for (const auto& session : sessions) {
    // The filters run before the count, so sessions of other agents, other folders or already open
    // ones do not use up `n`. With matches s1, s2 and s3, s1 open and `n` 1, s2 raises `skipped`
    // from 0 to 1 and s3 is returned. An `n` at or past the number of remaining matches gives
    // none.
    if (session.agent != agent || without_trailing_slash(session.cwd) != wanted) continue;
    if (std::ranges::find(open_ids, session.session_id) != open_ids.end()) continue;
    if (skipped++ == n) return session.session_id;
  }
  return std::nullopt;
}

MissionMessage mission_resume_job(ControlTarget target, std::string agent, std::string folder,
                                  std::size_t n, std::vector<std::string> open_ids) {
  if (!target) return mission_failed(std::string(kNoDaemon));
  // The sessions are requested anew here, so `n` is counted in the order of this reply.
  auto sessions = korvo_client::control::agent_sessions(*target);
  if (!sessions) return mission_failed(sessions.error().message());
  auto id = resume_session_id(*sessions, agent, folder, n, open_ids);
  // No session left to pick is reported as a failure, and no resume request is sent.
  if (!id) return mission_failed(fmt::format("Could not find that {} session", agent));
  auto done = korvo_client::mission::resume_agent(*target, *id);
  if (!done) return mission_failed(done.error().message());
  return ActionOutcome{false, fmt::format("Resumed {}", agent)};
}

}  // namespace korvo::gui::jobs
