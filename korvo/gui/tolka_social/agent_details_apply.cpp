// An agent's attempts and details on its row of the shared chat state (agent_details.h).
#include "korvo/gui/tolka_social/agent_details.h"

#include <algorithm>
#include <memory>

#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

Watched* followed_agent(SocialState& locked, std::string_view device_id) {
  auto it = std::ranges::find(locked.watched, device_id, &Watched::id);
  return it != locked.watched.end() ? &*it : nullptr;
}

bool unknown_method(const tolka::TolkaError& error) {
  const auto* refused = error.get_if<tolka::TolkaError::Refused>();
  return refused != nullptr && refused->code == "unknown_method";
}

template <class T>
bool refused_as_unknown(const std::expected<T, tolka::TolkaError>& result) {
  return !result && unknown_method(result.error());
}

// The agent to show while the tolka agent is away: its primary one, else its first.
std::optional<tolka::offline::RememberedAgent> agent_to_remember(
    const std::vector<tolka::Agent>& agents) {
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
  if (!entry->backoff.stopped) return;
  publish_locked(locked, [&](SocialSnapshot& s) {
    auto row = std::ranges::find(s.agents, device_id, &AgentRow::id);
    if (row == s.agents.end()) return;
    row->reach = AgentReach::Stopped;
    row->note = std::string(error) + std::string(kStoppedRetrying);
  });
}

void apply_agent_details(SocialState& locked, std::string_view device_id,
                         const tolka::Health& health, const AgentDetails& details) {
  const auto& rows = locked.snapshot->agents;
  if (std::ranges::find(rows, device_id, &AgentRow::id) == rows.end()) return;
  std::shared_ptr<const chat_rows::AgentLogo> logo;
  if (details.about && *details.about && (*details.about)->logo) {
    logo = locked.links->draw_logo(*(*details.about)->logo);
  }
  std::string label;
  publish_locked(locked, [&](SocialSnapshot& s) {
    AgentRow& row = *std::ranges::find(s.agents, device_id, &AgentRow::id);
    if (!details.agents || !details.sessions) {
      const auto& failed = !details.agents ? details.agents.error() : details.sessions.error();
      row.reach = AgentReach::Trying;
      row.note = failed.message();
      row.about.reset();
      row.about_refused = false;
      row.work_refused = false;
    } else {
      row.reach = AgentReach::Online;
      row.version = health.version;
      row.name = health.name;
      row.note.reset();
    }
    if (details.agents) row.agents = *details.agents;
    if (details.sessions) row.sessions = *details.sessions;
    if (details.about) {
      if (*details.about) {
        row.about = **details.about;
        row.logo = logo;
      } else if (unknown_method(details.about->error())) {
        row.about_refused = true;
      }
    }
    if (details.work) {
      const auto& [work, routines] = *details.work;
      if (work) row.work = *work;
      if (routines) row.routines = *routines;
      if (refused_as_unknown(work) || refused_as_unknown(routines)) row.work_refused = true;
    }
    label = chat_rows::display_name(row);
  });
  if (!locked.offline) return;
  const auto& row = *std::ranges::find(locked.snapshot->agents, device_id, &AgentRow::id);
  if (auto remembered = agent_to_remember(row.agents)) {
    locked.offline->remember_agent(device_id, label, std::move(*remembered));
  }
}

}  // namespace korvo::gui::tolka_social
