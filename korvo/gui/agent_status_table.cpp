// korvo/gui/agent_status_table.cpp — the agent status table: each endpoint's list replaces its
// previous states, and the differences become notice events.
#include "korvo/gui/agent_status_table.h"

#include <fmt/format.h>

#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui {
namespace {

// Status words compare as exact bytes: "Blocked" is not blocked.
constexpr std::string_view kBlocked = "blocked";

}  // namespace

// Picks the session title, then "name on workspace", then the bare name. A title of only white
// space counts as missing, but an accepted title is returned untrimmed.
std::string agent_label(const korvo_client::control::AgentInfo& agent) {
  if (agent.agent_session_title &&
      !korvo_client::unicode::trim_white_space(*agent.agent_session_title).empty()) {
    return *agent.agent_session_title;
  }
  if (!agent.workspace_name.empty()) {
    return fmt::format("{} on {}", agent.name, agent.workspace_name);
  }
  return agent.name;
}

// Blocked and Cleared events for one agent carry the same id, so a clear can be matched to its
// notice: endpoint "local" and pane "p1" give "korvo-blocked-local-p1".
std::string blocked_notification_id(std::string_view endpoint, std::string_view agent) {
  return fmt::format("korvo-blocked-{}-{}", endpoint, agent);
}

std::vector<AgentStatusEvent> AgentStatusTable::track(
    std::string_view endpoint, std::span<const korvo_client::control::AgentInfo> agents,
    Instant now) {
  auto entry = endpoints_.find(endpoint);
  // The first list from an endpoint is a baseline: agents already blocked in it raise no event. An
  // empty first list counts as seen too.
  const bool seen_before = entry != endpoints_.end();
  if (!seen_before) entry = endpoints_.emplace(std::string(endpoint), AgentStates{}).first;
  // The old states are moved out whole, so the comparisons below read the previous list while the
  // new one is built separately.
  const AgentStates previous = std::exchange(entry->second, AgentStates{});

  AgentStates fresh;
  std::vector<AgentStatusEvent> events;
  for (const auto& agent : agents) {
    // Pane ids are unique in a well-formed list; a repeated row must not post a second notice.
    if (fresh.contains(agent.pane)) continue;
    const auto before = previous.find(agent.pane);
    const StatusSince* was = before == previous.end() ? nullptr : &before->second;
    const bool was_blocked = was && was->status == kBlocked;
    const bool is_blocked = agent.status == kBlocked;

    std::optional<AgentStatusEvent::Kind> kind;
    if (seen_before && is_blocked && !was_blocked) {
      kind = AgentStatusEvent::Kind::Blocked;
    } else if (was_blocked && !is_blocked) {
      kind = AgentStatusEvent::Kind::Cleared;
    }
    if (kind) {
      events.push_back({*kind, blocked_notification_id(endpoint, agent.pane), std::string(endpoint),
                        agent.pane, agent.name, agent_label(agent)});
    }
    // The time survives as long as the status text is unchanged. Blocked at 10 and still blocked
    // at 20 keeps 10; a different status at 30 starts again from 30.
    const Instant since = was && was->status == agent.status ? was->since : now;
    fresh.emplace(agent.pane, StatusSince{agent.status, since});
  }
  entry->second = std::move(fresh);
  return events;
}

std::optional<Instant> AgentStatusTable::agent_status_since(std::string_view endpoint,
                                                            std::string_view agent) const {
  const auto states = endpoints_.find(endpoint);
  if (states == endpoints_.end()) return std::nullopt;
  const auto state = states->second.find(agent);
  if (state == states->second.end()) return std::nullopt;
  return state->second.since;
}

// Forgets the endpoints as well as their agents, so the next list from each is a baseline again
// and posts no Blocked events.
void AgentStatusTable::reset() { endpoints_.clear(); }

}  // namespace korvo::gui
