/*
 * Keeps the list of followed agents and their rows in the snapshot in step. Changes to both happen
 * under one hold of the state mutex, with the row going through publish_locked, so readers never
 * see one without the other. Calls to the local peer go through a copy of the links pointer taken
 * under the mutex and used after its release. Functions whose parameter is named locked expect the
 * mutex to be held already.
 */
#include "korvo/gui/tolka_social/social_agents.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_protocol/utf8.h"

namespace korvo::gui::tolka_social {
namespace {

// The pointer leads into the watched vector, so it holds only until an entry is added or erased,
// and only under the mutex.
Watched* agent_entry(SocialState& locked, std::string_view device_id) {
  auto it = std::ranges::find(locked.watched, device_id, &Watched::id);
  return it != locked.watched.end() ? &*it : nullptr;
}

// The peer side of the online switch, on its own thread.
void apply_online_switch(SocialState& state, bool online) {
  // The copied pointer keeps the links alive while the calls below run without the mutex.
  auto links = links_of(state);
  if (online) {
    // A peer that failed to start is not switched to taking calls.
    if (ensure_peer(state)) links->set_taking_calls(true);
  } else if (links->peer_running()) {
    // Switching off never starts a peer just to tell it to refuse calls.
    links->set_taking_calls(false);
  }
}

}  // namespace

std::string user_name() {
  const char* user = std::getenv("USER");
  if (user == nullptr || *user == '\0' || !korvo_protocol::is_valid_utf8(user)) return "korvo";
  return user;
}

bool is_watched(SocialState& state, std::string_view device_id) {
  std::scoped_lock lock(state.mu);
  return agent_entry(state, device_id) != nullptr;
}

// The pointer leads into the given snapshot, so the caller must keep that snapshot alive while
// using the row.
const AgentRow* open_agent_row(const SocialSnapshot& snapshot) {
  const auto* open = std::get_if<chat_rows::AgentThread>(&snapshot.open);
  if (open == nullptr) return nullptr;
  auto it = std::ranges::find(snapshot.agents, open->agent, &AgentRow::id);
  return it != snapshot.agents.end() ? &*it : nullptr;
}

std::vector<std::string> answering_here(const SocialSnapshot& snapshot) {
  std::vector<std::string> names;
  const auto key = thread_key(snapshot.open);
  // With no thread key there is nothing to match, and the list stays empty.
  if (!key) return names;
  for (const auto& mark : snapshot.answering) {
    if (mark.thread == *key) names.push_back(mark.agent);
  }
  return names;
}

std::uint64_t add_agent(SocialState& state, std::string_view device_id,
                        std::string_view saved_target) {
  std::scoped_lock lock(state.mu);
  // Erasing first keeps one entry per device ID. The new entry also gets its own busy, watching
  // and delivering flags, so workers of the old entry cannot hold it back.
  std::erase_if(state.watched, [&](const Watched& w) { return w.id == device_id; });
  Watched entry;
  entry.id = std::string(device_id);
  entry.next_poll = state.clock();
  // Tokens only grow, so a late answer carrying the old number no longer matches in watched_entry.
  entry.token = ++state.watch_tokens;
  state.watched.push_back(entry);

  AgentRow row;
  row.id = entry.id;
  row.target = std::string(saved_target);
  row.reach = AgentReach::Trying;
  if (state.offline) {
    // The remembered name and primary agent fill the row before any connection has answered.
    if (auto remembered = state.offline->agent(device_id)) {
      row.name = remembered->first;
      korvo_client::tolka::Agent primary;
      primary.id = remembered->second.id;
      primary.name = remembered->second.name;
      row.agents.push_back(std::move(primary));
    }
  }
  // The mutex is already held, and it is not recursive, so publish would deadlock here.
  publish_locked(state, [&](SocialSnapshot& s) {
    // An existing row is overwritten in place and keeps its position in the list.
    auto it = std::ranges::find(s.agents, row.id, &AgentRow::id);
    if (it != s.agents.end()) {
      *it = std::move(row);
    } else {
      s.agents.push_back(std::move(row));
    }
  });
  return entry.token;
}

void touch(SocialState& locked, std::string_view device_id) {
  Watched* entry = agent_entry(locked, device_id);
  if (entry == nullptr) return;
  const auto& agents = locked.snapshot->agents;
  auto row = std::ranges::find(agents, device_id, &AgentRow::id);
  // Set before the online check, because an online agent needs the early poll as well.
  entry->next_poll = locked.clock();
  if (row != agents.end() && row->reach == AgentReach::Online) return;
  Backoff& backoff = entry->backoff;
  // The old value decides below whether the row has to leave Stopped.
  const bool was_stopped = std::exchange(backoff.stopped, false);
  backoff.retry_at.reset();
  // With 8 attempts allowed, 8 failures become 7, so the next failure stops the agent again; 3
  // failures stay 3.
  backoff.failures =
      std::min(backoff.failures, backoff.max_attempts == 0 ? 0 : backoff.max_attempts - 1);
  // This may replace the snapshot that agents and row point into, so neither is used after it.
  if (was_stopped) mark_trying(locked, device_id);
}

void mark_trying(SocialState& locked, std::string_view device_id) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    auto row = std::ranges::find(s.agents, device_id, &AgentRow::id);
    if (row == s.agents.end() || row->reach != AgentReach::Stopped) return;
    row->reach = AgentReach::Trying;
    row->note.reset();
  });
}

void wake_for(SocialState& state, std::string_view device_id) {
  {
    std::scoped_lock lock(state.mu);
    touch(state, device_id);
  }
  wake_poller();
}

void wake_all(SocialState& state) {
  {
    std::scoped_lock lock(state.mu);
    // The IDs are copied first, so the loop calling touch does not depend on the watched list.
    std::vector<std::string> ids;
    for (const Watched& w : state.watched) ids.push_back(w.id);
    for (const auto& id : ids) touch(state, id);
  }
  wake_poller();
}

void set_online(SocialState& state, bool online) {
  // Stored before the job starts, since the peer is handed this switch at its start.
  online_switch().store(online);
  publish(state, [&](SocialSnapshot& s) { s.online = online; });
  // The job keeps a reference to the state, which must outlive it.
  auto started = jobs::spawn_job([&state, online] { apply_online_switch(state, online); });
  if (!started) {
    publish(state, [](SocialSnapshot& s) { s.panel_notice = std::string(jobs::kSpawnFailed); });
  }
}

void after_contact_removed(SocialState& state, std::string_view device_id) {
  std::shared_ptr<ChatLinks> links;
  {
    std::scoped_lock lock(state.mu);
    std::erase_if(state.watched, [&](const Watched& w) { return w.id == device_id; });
    publish_locked(state, [&](SocialSnapshot& s) {
      std::erase_if(s.agents, [&](const AgentRow& row) { return row.id == device_id; });
      const auto* open = std::get_if<chat_rows::AgentThread>(&s.open);
      if (open != nullptr && open->agent == device_id) {
        // This ends the AgentThread that open points to, so open must not be read afterwards.
        s.open = chat_rows::NoThread{};
        s.lines.clear();
        s.loaded = false;
      }
    });
    links = state.links;
  }
  // Called after the mutex is released, because links that read the state take it themselves.
  links->publish_daemons();
}

}  // namespace korvo::gui::tolka_social
