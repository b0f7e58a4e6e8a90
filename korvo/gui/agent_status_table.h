// korvo/gui/agent_status_table.h — what the window remembers of each agent's status between two
// agent lists of an endpoint: which agents have just become blocked (a notice is due), which have
// stopped being blocked (their notice is withdrawn), and since when each has had its status (the
// sidebar's order and activity times). Pure: the caller passes the instant of each list.
//   auto events = table.track("local", agents, now);
//   auto since = table.agent_status_since("local", "%3");
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo/gui/agent_status_since.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// A change of an agent's status that the window answers with a notice.
struct AgentStatusEvent {
  enum class Kind {
    Blocked,  // the agent now waits for the person: post the notice
    Cleared,  // the agent no longer waits: withdraw the notice with the same id
  };
  Kind kind;
  std::string notification_id;  // blocked_notification_id(endpoint, agent)
  std::string endpoint;         // "local" for this computer, else the machine's name
  std::string agent;            // the agent's pane id
  std::string display_name;     // the agent's name
  std::string label;            // agent_label

  friend bool operator==(const AgentStatusEvent&, const AgentStatusEvent&) = default;
};

// How a notice names the agent: its session title when that holds more than white space, else
// "{name} on {workspace name}" when the workspace name is not empty, else the name alone.
std::string agent_label(const korvo_client::control::AgentInfo& agent);

// "korvo-blocked-{endpoint}-{agent}": one notification per agent of an endpoint, so that a later
// notice replaces it and a Cleared event withdraws it.
std::string blocked_notification_id(std::string_view endpoint, std::string_view agent);

// The statuses of the agents of every endpoint, as of each endpoint's last list. UI thread only.
class AgentStatusTable final : public AgentStatusSince {
 public:
  // Takes `agents` as the endpoint's whole list at `now` and returns, in list order:
  // - Blocked for an agent whose status is now exactly "blocked" and was something else or
  //   unknown, except in the endpoint's first list (the window does not notify about agents that
  //   were already waiting when it started);
  // - Cleared for an agent that was "blocked" and now has another status.
  // An agent keeps its since-instant while its status stays the same, else it gets `now`. Agents
  // missing from the list are forgotten without an event, so one that comes back counts as new.
  // A repeated pane id in one list counts once, as its first row.
  std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                      std::span<const korvo_client::control::AgentInfo> agents,
                                      Instant now);

  // Since when the agent has had the status of its endpoint's last list.
  std::optional<Instant> agent_status_since(std::string_view endpoint,
                                            std::string_view agent) const override;

  // Forgets every agent and endpoint: the next list of each endpoint is its first again.
  void reset();

 private:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <typename V>
  using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

  struct StatusSince {
    std::string status;
    Instant since;
  };
  using AgentStates = StringMap<StatusSince>;  // by pane id

  // An endpoint is here from its first list on, even while that endpoint has no agents.
  StringMap<AgentStates> endpoints_;
};

}  // namespace korvo::gui
