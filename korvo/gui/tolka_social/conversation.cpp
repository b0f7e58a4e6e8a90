// The open thread and the open agent conversation's workers (conversation.h).
#include "korvo/gui/tolka_social/conversation.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/line_send.h"
#include "korvo/gui/session_view/person_chat.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/agent_outbox.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/watch_worker.h"
#include "korvo_client/tolka/history.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

namespace history = korvo_client::tolka::history;
using chat_rows::AgentThread;

bool is_open_conversation(const SocialSnapshot& s, std::string_view agent,
                          std::string_view conversation) {
  const auto* open = std::get_if<AgentThread>(&s.open);
  return open != nullptr && open->agent == agent && open->conversation == conversation;
}

const Watched* entry_with_target(SocialState& locked, std::string_view agent) {
  auto it = std::ranges::find(locked.watched, agent, &Watched::id);
  return it != locked.watched.end() && it->target ? &*it : nullptr;
}

// A worker the system would not start shows as the notice (a send also ends); the chat goes on
// rather than the program stopping, as with the chat's other workers.
enum class RefusedWorker { Watch, Page, Abort, Send };
void note_refused_worker(SocialState& state, RefusedWorker worker) {
  spdlog::warn("{}", jobs::kSpawnFailed);
  publish(state, [&](SocialSnapshot& s) {
    if (worker == RefusedWorker::Send) s.sending = false;
    if (worker == RefusedWorker::Page) s.loading_older = false;
    s.notice = std::string(jobs::kSpawnFailed);
  });
}

}  // namespace

void open_thread(const std::shared_ptr<SocialState>& state, OpenThread target) {
  const std::uint64_t generation = open_generation().fetch_add(1, std::memory_order_acq_rel) + 1;
  std::unique_lock lock(state->mu);
  for (auto& entry : state->watched) entry.watching->store(false);
  auto outbox = open_outbox(*state, target);
  std::optional<std::pair<std::vector<TranscriptItem>, bool>> remembered;
  const auto* agent = std::get_if<AgentThread>(&target);
  if (agent != nullptr && state->offline) {
    remembered = state->offline->transcript(agent->agent, agent->conversation);
  }
  publish_locked(*state, [&](SocialSnapshot& s) {
    s.open = target;
    s.lines.clear();
    s.running_tools.clear();
    s.loaded = s.more = s.loading_older = false;
    s.live_text.clear();
    s.conversation.reset();
    s.notice.reset();
    s.load_error.reset();
    s.outbox = std::move(outbox);
    if (remembered) {
      s.lines = std::move(remembered->first);
      s.more = remembered->second;
      s.loaded = true;
    }
  });
  if (agent != nullptr) {
    touch(*state, agent->agent);
    wake_poller();
    const Watched* entry = entry_with_target(*state, agent->agent);
    if (entry == nullptr) return;  // the poller connects first
    WatchRequest request{.agent = agent->agent,
                         .target = entry->target,
                         .token = entry->token,
                         .conversation = agent->conversation,
                         .watching = entry->watching,
                         .generation = generation};
    lock.unlock();
    auto started = jobs::spawn_job([state, request = std::move(request)] {
      watch_conversation(*state, request, watch_pacing());
    });
    if (!started) note_refused_worker(*state, RefusedWorker::Watch);
    return;
  }
  const auto links = state->links;
  lock.unlock();
  links->load_thread();
  if (const auto* person = std::get_if<chat_rows::PersonThread>(&target)) {
    links->revive_contact(person->id);
  }
}

void load_newest(SocialState& state, std::string_view device_id, const ConnectTarget& target,
                 std::uint64_t token, std::string_view conversation) {
  auto page = target.client.transcript_page(conversation, std::nullopt);
  std::scoped_lock lock(state.mu);
  if (!watched_entry(state, device_id, token)) return;
  if (!is_open_conversation(*state.snapshot, device_id, conversation)) return;
  publish_locked(state, [&](SocialSnapshot& s) {
    if (!page) {
      s.load_error = tolka_error_text(page.error());
      return;
    }
    auto merged = history::newest(s.lines, s.more, std::move(page->items), page->more);
    s.lines = std::move(merged.items);
    s.more = merged.more;
    s.loaded = true;
    s.conversation = std::move(page->conversation);
    s.load_error.reset();
  });
  remember_transcript(state, *state.snapshot, device_id, conversation);
}

void load_older(const std::shared_ptr<SocialState>& state) {
  std::string agent;
  std::string conversation;
  std::uint64_t cursor = 0;
  std::shared_ptr<const ConnectTarget> target;
  std::uint64_t token = 0;
  {
    std::scoped_lock lock(state->mu);
    const SocialSnapshot& s = *state->snapshot;
    const auto* open = std::get_if<AgentThread>(&s.open);
    if (s.lines.empty() || open == nullptr || !s.more || s.loading_older) return;
    agent = open->agent;
    conversation = open->conversation;
    cursor = s.lines.front().id;
    const Watched* entry = entry_with_target(*state, agent);
    if (entry == nullptr) return;
    target = entry->target;
    token = entry->token;
    publish_locked(*state, [](SocialSnapshot& shown) { shown.loading_older = true; });
  }
  auto started = jobs::spawn_job([state, agent, conversation, cursor, target, token] {
    auto page = target->client.transcript_page(conversation, cursor);
    std::scoped_lock lock(state->mu);
    if (!watched_entry(*state, agent, token)) return;
    if (!is_open_conversation(*state->snapshot, agent, conversation)) return;
    finish_older_page(*state, page);
  });
  if (!started) note_refused_worker(*state, RefusedWorker::Page);
}

void finish_older_page(SocialState& locked, const std::expected<Transcript, TolkaError>& page) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    s.loading_older = false;
    if (!page) {
      s.load_error = tolka_error_text(page.error());
      return;
    }
    auto merged = history::older(s.lines, page->items, page->more);
    s.lines = std::move(merged.items);
    s.more = merged.more;
  });
}

void remember_transcript(SocialState& locked, const SocialSnapshot& shown,
                         std::string_view device_id, std::string_view conversation) {
  if (!locked.offline || !shown.loaded) return;
  if (!is_open_conversation(shown, device_id, conversation)) return;
  locked.offline->remember_transcript(device_id, conversation, shown.lines, shown.more);
}

void abort_open_conversation(const std::shared_ptr<SocialState>& state) {
  std::string agent;
  std::string conversation;
  std::shared_ptr<const ConnectTarget> target;
  std::uint64_t token = 0;
  {
    std::scoped_lock lock(state->mu);
    const auto* open = std::get_if<AgentThread>(&state->snapshot->open);
    if (open == nullptr) return;
    const Watched* entry = entry_with_target(*state, open->agent);
    if (entry == nullptr) return;
    agent = open->agent;
    conversation = open->conversation;
    target = entry->target;
    token = entry->token;
  }
  auto started = jobs::spawn_job([state, agent, conversation, target, token] {
    auto stopped = target->client.abort(conversation);
    if (stopped) return;
    std::scoped_lock lock(state->mu);
    if (!watched_entry(*state, agent, token)) return;
    finish_abort(*state, std::unexpected(tolka_error_text(stopped.error())));
  });
  if (!started) note_refused_worker(*state, RefusedWorker::Abort);
}

void send_to_agent(const std::shared_ptr<session_view::PersonChat>& chat, std::string text,
                   std::optional<Quote> reply) {
  const std::shared_ptr<SocialState>& state = chat->state;
  std::unique_lock lock(state->mu);
  if (state->snapshot->sending) return;
  const OpenThread open = state->snapshot->open;
  const auto* agent = std::get_if<AgentThread>(&open);
  if (agent == nullptr) {
    lock.unlock();
    if (!std::holds_alternative<chat_rows::NoThread>(open)) {
      session_view::spawn_send(chat, open, std::move(text), std::move(reply));
    }
    return;
  }
  const auto& rows = state->snapshot->agents;
  const auto row = std::ranges::find(rows, agent->agent, &AgentRow::id);
  const bool online = row != rows.end() && row->reach == AgentReach::Online;
  const Watched* entry = entry_with_target(*state, agent->agent);
  if (!online || entry == nullptr) {
    lock.unlock();
    queue_for_agent(*state, agent->agent, agent->conversation, text, std::move(reply));
    return;
  }
  publish_locked(*state, [](SocialSnapshot& s) {
    s.sending = true;
    s.notice.reset();
  });
  auto job = [state, id = agent->agent, conversation = agent->conversation, target = entry->target,
              token = entry->token, content = agent_message_content(text, reply)] {
    auto sent = target->client.send_message(conversation, content, session_view::new_request_id());
    bool current = false;
    {
      std::scoped_lock guard(state->mu);
      finish_agent_send(*state, sent ? std::expected<void, std::string>()
                                     : std::unexpected(tolka_error_text(sent.error())));
      current = watched_entry(*state, id, token) != nullptr;
    }
    if (current) load_newest(*state, id, *target, token, conversation);
  };
  lock.unlock();
  if (!jobs::spawn_job(std::move(job))) note_refused_worker(*state, RefusedWorker::Send);
}

}  // namespace korvo::gui::tolka_social
