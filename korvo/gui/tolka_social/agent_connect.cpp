// Connecting the followed tolka agents (agent_connect.h).
#include "korvo/gui/tolka_social/agent_connect.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_jobs.h"
#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/poller.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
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
  {
    std::scoped_lock lock(state.mu);
    if (!watched_entry(state, device_id, token)) return false;  // a newer entry took over
    if (result.connection) {
      apply_agent_details(state, device_id, *result.connection, result.details);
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

namespace korvo::gui::tolka_panel {
namespace {

namespace social = tolka_social;

struct Followed {
  std::string id;
  std::string text;  // the saved device ID or ticket
  std::uint64_t token = 0;
};

// The first connection of each agent: the local peer starts if needed, then each entry that
// is still the one made for it gets its target and its own connecting thread.
void start_first_connections(const std::shared_ptr<session_view::PersonChat>& chat,
                             const std::vector<Followed>& followed) {
  social::SocialState& state = *chat->state;
  if (!social::ensure_peer(state)) return;  // the start error is published there
  auto links = social::links_of(state);
  for (const Followed& agent : followed) {
    auto parsed = korvo_client::tolka::parse_target(agent.text);
    if (!parsed) continue;
    auto target = links->connect_target(*parsed);
    if (!target) continue;
    social::SharedFlag busy;
    {
      std::scoped_lock lock(state.mu);
      social::Watched* entry = social::watched_entry(state, agent.id, agent.token);
      if (entry == nullptr) continue;
      entry->target = target;
      entry->busy->store(true);
      busy = entry->busy;
    }
    session_view::AgentAttempt attempt{
        .agent = agent.id, .token = agent.token, .busy = busy, .connect = [target] {
          auto health = target->client.connect();
          if (!health)
            return std::expected<session_view::Health, std::string>(
                std::unexpected(health.error().message()));
          return std::expected<session_view::Health, std::string>(std::move(*health));
        }};
    if (!session_view::spawn_agent_connect(chat->jobs, std::move(attempt))) {
      std::scoped_lock lock(state.mu);
      if (social::watched_entry(state, agent.id, agent.token)) {
        social::note_connect_failure(state, agent.id, jobs::kSpawnFailed);
      }
    }
  }
}

}  // namespace

void connect_agents(const std::shared_ptr<session_view::PersonChat>& chat,
                    const std::vector<std::string>& saved_targets, bool online) {
  social::SocialState& state = *chat->state;
  social::online_switch().store(online);
  social::publish(state, [&](social::SocialSnapshot& s) { s.online = online; });
  social::start_poller({.state = chat->state,
                        .sources = {.directory = chat->stores.contacts,
                                    .chats = chat->stores.chats,
                                    .channels = chat->stores.channels,
                                    .peer = &social::process_polled_peer},
                        .active = [chat] { return chat->active(); }});
  std::vector<Followed> followed;
  for (const auto& saved : saved_targets) {
    auto pair = tolka_chat::saved_target_id(saved);
    if (!pair) continue;
    followed.push_back({pair->first, pair->second, social::add_agent(state, pair->first, saved)});
  }
  auto started = jobs::spawn_job(
      [chat, followed = std::move(followed)] { start_first_connections(chat, followed); });
  if (!started) spdlog::warn("{}", jobs::kSpawnFailed);
}

}  // namespace korvo::gui::tolka_panel
