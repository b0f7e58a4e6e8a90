// korvo/gui/jobs/mission_jobs.h — mission control's jobs on agents: approve, stop, fork and close
// an agent's pane, send an answer, and resume a listed session. Each reports one ActionOutcome on
// the mission topic; without a control target each reports "Could not reach the daemon" and calls
// nothing. They block: worker threads only.
//   start_job(topics.mission.tx, [t = std::move(target)] { return mission_action_job(t, "7",
//   "claude", mission::AgentAction::Approve); });
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/mission/agent_action.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui::jobs {

// The busy line's verb of `action`: "Approve", "Stop", "Fork", "Close".
std::string_view mission_action_verb(mission::AgentAction action);

// `agent.keys` ["y","enter"] / ["escape"], `agent.fork` without focus, or `pane.close` on `pane`:
// "Approved {agent}", "Interrupted {agent}", "Forked {agent}", "Closed {agent}", or the error.
MissionMessage mission_action_job(ControlTarget target, std::string pane, std::string agent,
                                  mission::AgentAction action);

// `agent.prompt` with `text` to the agent in `pane`: "Answered {agent}", or the error.
MissionMessage mission_answer_job(ControlTarget target, std::string pane, std::string text,
                                  std::string agent);

// The session id to resume: among `sessions` of `agent` whose folder is `folder` (a trailing
// slash ignored on both sides) and whose id is not in `open_ids`, the one after the first `n`.
std::optional<std::string> resume_session_id(
    std::span<const korvo_client::control::AgentSession> sessions, std::string_view agent,
    std::string_view folder, std::size_t n, std::span<const std::string> open_ids);

// `agent.sessions`, then `agent.resume` of resume_session_id's pick: "Resumed {agent}", "Could
// not find that {agent} session" when none is left, or the failed request's error.
MissionMessage mission_resume_job(ControlTarget target, std::string agent, std::string folder,
                                  std::size_t n, std::vector<std::string> open_ids);

}  // namespace korvo::gui::jobs
