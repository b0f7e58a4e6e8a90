// Connecting the followed tolka agents (agent_connect.h); following the saved agents is in
// agent_follow.cpp.
#include "korvo/gui/tolka_social/agent_connect.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo_client/tolka/tolka.h"

namespace korvo::gui::tolka_social {
namespace {

bool agent_row_online(const SocialSnapshot& snapshot, std::string_view device_id) {
  auto row = std::ranges::find(snapshot.agents, device_id, &AgentRow::id);
  return row != snapshot.agents.end() && row->reach == AgentReach::Online;
}

// The entry's shared target, which a delivery keeps beyond this job; null when it is gone.
std::shared_ptr<const ConnectTarget> target_of(SocialState& state, std::string_view device_id,
                                               std::uint64_t token) {
  std::scoped_lock lock(state.mu);
  const Watched* entry = watched_entry(state, device_id, token);
  return entry != nullptr ? entry->target : nullptr;
}

}  // namespace

bool settle_attempt(SocialState& state, std::string_view device_id, std::uint64_t token,
                    const AgentAttemptResult& result) {
  bool online = false;
  // The logo is drawn here, where the details were loaded, before the mutex is taken.
  const auto logo = result.connection ? draw_agent_logo(state, result.details) : nullptr;
  {
    std::scoped_lock lock(state.mu);
    if (!watched_entry(state, device_id, token)) return false;  // a newer entry took over
    if (result.connection) {
      apply_agent_details(state, device_id, *result.connection, result.details, logo);
    } else {
      note_connect_failure(state, device_id, result.connection.error());
    }
    online = agent_row_online(*state.snapshot, device_id);
    Watched& entry = *watched_entry(state, device_id, token);
    if (online) {
      // Failures count in a row: an agent that came back starts its back-off afresh.
      entry.backoff.failures = 0;
      entry.backoff.retry_at.reset();
    } else if (result.connection) {
      // Reached but its lists failed: without a wait it would be reconnected every round.
      const auto& rows = state.snapshot->agents;
      auto row = std::ranges::find(rows, device_id, &AgentRow::id);
      if (row != rows.end()) note_connect_failure(state, device_id, row->note.value_or(""));
    }
  }
  publish_daemons(state);
  return online;
}

void connect_agent(SocialState& state, std::string_view device_id, const ConnectTarget& target,
                   std::uint64_t token, const std::optional<std::string>& conversation) {
  DetailChoice choice;
  {
    std::scoped_lock lock(state.mu);
    choice = detail_choice(state, device_id);
  }
  AgentAttemptResult result{.connection = std::unexpected(std::string()), .details = {}};
  if (auto health = target.client.connect()) {
    result.connection = std::move(*health);
    result.details = load_agent_details(target.client, choice);
  } else {
    result.connection = std::unexpected(health.error().message());
  }
  if (!settle_attempt(state, device_id, token, result)) return;
  auto links = links_of(state);
  links->spawn_outbox_delivery(device_id, target_of(state, device_id, token), token);
  if (conversation) links->load_newest(device_id, target, token, *conversation);
}

void finish_connect(SocialState& state, std::string_view device_id, std::uint64_t token,
                    const tolka::Health& health) {
  std::shared_ptr<const ConnectTarget> target;
  {
    std::scoped_lock lock(state.mu);
    const Watched* entry = watched_entry(state, device_id, token);
    if (entry == nullptr || !entry->target) return;
    target = entry->target;
  }
  const AgentAttemptResult result{.connection = health,
                                  .details = load_agent_details(target->client, {})};
  if (settle_attempt(state, device_id, token, result)) {
    links_of(state)->spawn_outbox_delivery(device_id, target, token);
  }
}

}  // namespace korvo::gui::tolka_social
