// An agent's details as asked, and the agents the local peer speaks for (agent_details.h); how
// the details land on an agent's row is in agent_details_apply.cpp.
#include "korvo/gui/tolka_social/agent_details.h"

#include <algorithm>
#include <memory>

#include "korvo_client/tolka/tolka.h"

namespace korvo::gui::tolka_social {

DetailChoice detail_choice(const SocialState& locked, std::string_view device_id) {
  const auto& agents = locked.snapshot->agents;
  auto row = std::ranges::find(agents, device_id, &AgentRow::id);
  if (row == agents.end()) return {};
  return {.about = !row->about && !row->about_refused, .work = !row->work_refused};
}

AgentDetails load_agent_details(const tolka::Tolka& client, DetailChoice choice) {
  AgentDetails details{
      .agents = client.agents(), .sessions = client.sessions(), .about = {}, .work = {}};
  if (choice.about) details.about = client.about();
  if (choice.work) details.work.emplace(client.work(), client.routines());
  return details;
}

std::vector<tolka::peer::Daemon> online_agent_records(const SocialState& locked) {
  std::vector<tolka::peer::Daemon> daemons;
  for (const AgentRow& row : locked.snapshot->agents) {
    if (row.reach != AgentReach::Online) continue;
    auto entry = std::ranges::find(locked.watched, row.id, &Watched::id);
    if (entry == locked.watched.end() || !entry->target) continue;
    // The peer carries the handle without reading it; the views only read it back.
    daemons.push_back({.id = row.id,
                       .name = chat_rows::display_name(row),
                       .handle = std::const_pointer_cast<ConnectTarget>(entry->target)});
  }
  return daemons;
}

void publish_daemons(SocialState& state) {
  std::vector<tolka::peer::Daemon> daemons;
  std::shared_ptr<ChatLinks> links;
  {
    std::scoped_lock lock(state.mu);
    daemons = online_agent_records(state);
    links = state.links;
  }
  if (links->peer_running()) links->set_daemons(std::move(daemons));
}

}  // namespace korvo::gui::tolka_social
