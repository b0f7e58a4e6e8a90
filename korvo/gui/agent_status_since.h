// korvo/gui/agent_status_since.h — the one lookup of how long each agent has had its status,
// which the window's agent status tracker answers and the sidebar's order reads.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace korvo::gui {

// When each agent's current status was first seen, per endpoint ("local" for this computer, else
// the machine's name) and agent (its pane id). The window's agent status tracker keeps it from
// the successive agent lists of every endpoint; the sidebar's order and its activity times read
// this one lookup.
class AgentStatusSince {
 public:
  virtual ~AgentStatusSince() = default;
  // nullopt when the endpoint or the agent is unknown.
  virtual std::optional<std::chrono::steady_clock::time_point> agent_status_since(
      std::string_view endpoint, std::string_view agent) const = 0;
};

}  // namespace korvo::gui
