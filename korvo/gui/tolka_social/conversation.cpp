// The open thread, and the open agent conversation's stop and sends (conversation.h); its pages
// are in conversation_pages.cpp.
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
#include "korvo/gui/tolka_social/internal/open_conversation.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/watch_worker.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {

namespace internal {

// An entry without a target counts as absent. The pointer leads into `watched`, so it holds only
// under the mutex and while the list is unchanged; callers copy target and token out before they
// unlock.
const Watched* entry_with_target(SocialState& locked, std::string_view agent) {
  auto it = std::ranges::find(locked.watched, agent, &Watched::id);
  return it != locked.watched.end() && it->target ? &*it : nullptr;
}

// Called after the mutex is released, since it uses publish and not publish_locked. Watch and
// Abort have no flag in the snapshot to take back, so they only show the notice.
void note_refused_worker(SocialState& state, RefusedWorker worker) {
  spdlog::warn("{}", jobs::kSpawnFailed);
  publish(state, [&](SocialSnapshot& s) {
    // Left set, this flag would make send_to_agent drop every later message; `loading_older` would
    // block load_older the same way.
    if (worker == RefusedWorker::Send) s.sending = false;
    if (worker == RefusedWorker::Page) s.loading_older = false;
    s.notice = std::string(jobs::kSpawnFailed);
  });
}

}  // namespace internal

using chat_rows::AgentThread;
using internal::entry_with_target;
using internal::note_refused_worker;
using internal::RefusedWorker;

void open_thread(const std::shared_ptr<SocialState>& state, OpenThread target) {
  // fetch_add returns the old value, so the 1 is added again to get this opening's own number:
  // with 4 stored, both the counter and `generation` become 5.
  const std::uint64_t generation = open_generation().fetch_add(1, std::memory_order_acq_rel) + 1;
  std::unique_lock lock(state->mu);
  // Clears the flag on every entry, not just that of the thread being left. A watch worker shares
  // it through its request.
  for (auto& entry : state->watched) entry.watching->store(false);
  auto outbox = open_outbox(*state, target);
  std::optional<std::pair<std::vector<TranscriptItem>, bool>> remembered;
  const auto* agent = std::get_if<AgentThread>(&target);
  if (agent != nullptr && state->offline) {
    remembered = state->offline->transcript(agent->agent, agent->conversation);
  }
  // The new thread and its emptied state go out in one publish, so no snapshot pairs the new
  // thread with the old one's lines or errors.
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
      // The remembered copy counts as loaded, so it shows without an answer from the agent;
      // load_newest later merges its page into these lines.
      s.loaded = true;
    }
  });
  if (agent != nullptr) {
    touch(*state, agent->agent);
    wake_poller();
    const Watched* entry = entry_with_target(*state, agent->agent);
    if (entry == nullptr) return;  // the poller connects first
    // Copied while the mutex is held, because `entry` may dangle once it is released.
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
  // Keeps the links alive past the unlock. This path also runs for NoThread; only a person's
  // contact is revived.
  const auto links = state->links;
  lock.unlock();
  links->load_thread();
  if (const auto* person = std::get_if<chat_rows::PersonThread>(&target)) {
    links->revive_contact(person->id);
  }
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
  // The job owns copies of all it needs, as the entry can be removed while the agent answers. The
  // token then tells whether the entry is still the one asked through, and a late refusal for
  // another is dropped.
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
  // A copy, not a reference: `agent` points into it and is still used after the snapshot is
  // replaced and the mutex released.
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
  // Both are needed: a row shown as online without a target has no client to send through, so its
  // message is queued too.
  if (!online || entry == nullptr) {
    lock.unlock();
    queue_for_agent(*state, agent->agent, agent->conversation, text, std::move(reply));
    return;
  }
  // Set before the mutex is released, so a second submit meets the check at the top and is
  // dropped.
  publish_locked(*state, [](SocialSnapshot& s) {
    s.sending = true;
    s.notice.reset();
  });
  // The quote is folded into the content here, before the job starts: "thanks" in reply to Ann's
  // "hi" becomes "> Ann: hi", a blank line and "thanks".
  auto job = [state, id = agent->agent, conversation = agent->conversation, target = entry->target,
              token = entry->token, content = agent_message_content(text, reply)] {
    auto sent = target->client.send_message(conversation, content, session_view::new_request_id());
    bool current = false;
    {
      std::scoped_lock guard(state->mu);
      // Runs even if the entry is gone, since `sending` belongs to the snapshot and not to the
      // entry.
      finish_agent_send(*state, sent ? std::expected<void, std::string>()
                                     : std::unexpected(tolka_error_text(sent.error())));
      current = watched_entry(*state, id, token) != nullptr;
    }
    // Outside the guard, because load_newest locks the mutex itself. A failed send reloads as
    // well.
    if (current) load_newest(*state, id, *target, token, conversation);
  };
  lock.unlock();
  if (!jobs::spawn_job(std::move(job))) note_refused_worker(*state, RefusedWorker::Send);
}

}  // namespace korvo::gui::tolka_social
