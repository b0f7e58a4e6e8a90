// An agent's attempts and details on its row of the shared chat state (agent_details.h).
#include "korvo/gui/tolka_social/agent_details.h"

#include <algorithm>
#include <memory>

#include "korvo/gui/tolka_social/internal/agent_row_details.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

// Writes the outcome of a connection attempt onto the agent's row, and a failure also into the
// back-off of its watched entry. Rows and entries are separate lists matched by device ID, and a
// search that finds nothing skips that part. The two functions that change the state expect its
// mutex to be held, whereas draw_agent_logo runs before the mutex is taken and its result is
// passed in.
Watched* followed_agent(SocialState& locked, std::string_view device_id) {
  auto it = std::ranges::find(locked.watched, device_id, &Watched::id);
  return it != locked.watched.end() ? &*it : nullptr;
}

// The agent to show while the tolka agent is away: its primary one, else its first.
std::optional<tolka::offline::RememberedAgent> agent_to_remember(
    const std::vector<tolka::Agent>& agents) {
  // With an empty list, apply_agent_details leaves the offline store as it was.
  if (agents.empty()) return std::nullopt;
  auto primary = std::ranges::find(agents, tolka::Role::Primary, &tolka::Agent::role);
  const tolka::Agent& chosen = primary != agents.end() ? *primary : agents.front();
  return tolka::offline::RememberedAgent{chosen.id, chosen.name};
}

}  // namespace

void note_connect_failure(SocialState& locked, std::string_view device_id, std::string_view error) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    auto row = std::ranges::find(s.agents, device_id, &AgentRow::id);
    if (row == s.agents.end()) return;
    row->reach = AgentReach::Trying;
    row->note = std::string(error);
  });
  Watched* entry = followed_agent(locked, device_id);
  if (entry == nullptr) return;
  entry->backoff.record_failure(locked.clock());
  // An entry that had stopped earlier passes here too and needs the second publish, because the
  // first one has just set its row back to trying.
  if (!entry->backoff.stopped) return;
  publish_locked(locked, [&](SocialSnapshot& s) {
    auto row = std::ranges::find(s.agents, device_id, &AgentRow::id);
    if (row == s.agents.end()) return;
    row->reach = AgentReach::Stopped;
    row->note = std::string(error) + std::string(kStoppedRetrying);
  });
}

std::shared_ptr<const chat_rows::AgentLogo> draw_agent_logo(SocialState& state,
                                                            const AgentDetails& details) {
  // Three cases give no logo, tested in the order that makes each dereference valid: not asked,
  // asked but failed, and a record without one.
  if (!details.about || !*details.about || !(*details.about)->logo) return nullptr;
  const std::shared_ptr<ChatLinks> links = links_of(state);
  return links ? links->draw_logo(*(*details.about)->logo) : nullptr;
}

void apply_agent_details(SocialState& locked, std::string_view device_id,
                         const tolka::Health& health, const AgentDetails& details,
                         std::shared_ptr<const chat_rows::AgentLogo> logo) {
  const auto& rows = locked.snapshot->agents;
  // Checked up front so that the lambda can dereference its own search; the held mutex keeps the
  // row in place until then.
  if (std::ranges::find(rows, device_id, &AgentRow::id) == rows.end()) return;
  std::string label;
  publish_locked(locked, [&](SocialSnapshot& s) {
    AgentRow& row = *std::ranges::find(s.agents, device_id, &AgentRow::id);
    internal::put_details_on_row(row, health, details, logo);
    label = chat_rows::display_name(row);
  });
  if (!locked.offline) return;
  // Read after the publish, so if this attempt's agent list failed, the list the row kept is used.
  const auto& row = *std::ranges::find(locked.snapshot->agents, device_id, &AgentRow::id);
  if (auto remembered = agent_to_remember(row.agents)) {
    locked.offline->remember_agent(device_id, label, std::move(*remembered));
  }
}

}  // namespace korvo::gui::tolka_social
