// Following the saved tolka agents (agent_connect.h).
#include "korvo/gui/tolka_social/agent_connect.h"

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

namespace korvo::gui::tolka_panel {
namespace {

namespace social = tolka_social;

// Turns the saved targets into watched entries and starts a first connection for each.
// connect_agents sets the online switch, starts the poller and adds the entries, then passes their
// IDs and tokens to one job. That job starts the local peer and gives each entry its target and a
// connecting thread. The mutex is not held between these steps, so the token decides whether an
// entry is still the one this list was made for.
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
      // The entry is missing if the agent was followed again meanwhile, for example when two saved
      // texts have the same ID: the later one replaces the earlier, whose token no longer matches.
      if (entry == nullptr) continue;
      entry->target = target;
      // Set under the same lock as the target: an entry with a target is due at once, so the
      // poller could otherwise start a second connection beside this one.
      entry->busy->store(true);
      busy = entry->busy;
    }
    // The lambda holds the target by shared_ptr, so the client outlives the entry if that is
    // replaced while connecting.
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
      // The mutex was released while the thread was requested, and note_connect_failure goes by ID
      // alone, so without this check the failure could land on a newer entry.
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
  // The switch and the published flag are set before the poller starts and before agents are
  // added, so both follow the user's current choice.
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
