// korvo_index/model.cpp — agent kinds as stored texts, and the fork words of each agent.
#include "korvo_index/model.h"

namespace korvo_index::model {

std::string_view agent_text(Agent agent) { return agent == Agent::Pi ? "pi" : "claude"; }

std::optional<Agent> agent_from_text(std::string_view text) {
  if (text == "claude") return Agent::Claude;
  if (text == "pi") return Agent::Pi;
  return std::nullopt;
}

std::vector<std::string> fork_args(Agent agent, std::string_view session_ref) {
  if (agent == Agent::Pi) return {"--fork", std::string(session_ref)};
  return {"--resume", std::string(session_ref), "--fork-session"};
}

}  // namespace korvo_index::model
