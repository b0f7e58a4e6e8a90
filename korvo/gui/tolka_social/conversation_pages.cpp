// The open agent conversation's pages and their offline copy (conversation.h).
#include "korvo/gui/tolka_social/conversation.h"

#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/internal/open_conversation.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/history.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

namespace history = korvo_client::tolka::history;
using chat_rows::AgentThread;
using internal::entry_with_target;
using internal::note_refused_worker;
using internal::RefusedWorker;

// Both IDs must match: another conversation of the same agent is not the one a worker was started
// for.
bool is_open_conversation(const SocialSnapshot& s, std::string_view agent,
                          std::string_view conversation) {
  const auto* open = std::get_if<AgentThread>(&s.open);
  return open != nullptr && open->agent == agent && open->conversation == conversation;
}

}  // namespace

void load_newest(SocialState& state, std::string_view device_id, const ConnectTarget& target,
                 std::uint64_t token, std::string_view conversation) {
  // Asked without the mutex, so a slow agent holds nobody up. The agent may be removed or another
  // thread opened meanwhile, hence the two checks after locking.
  auto page = target.client.transcript_page(conversation, std::nullopt);
  std::scoped_lock lock(state.mu);
  if (!watched_entry(state, device_id, token)) return;
  if (!is_open_conversation(*state.snapshot, device_id, conversation)) return;
  publish_locked(state, [&](SocialSnapshot& s) {
    // A failure keeps the lines on screen and leaves `loaded` as it was; only the error is added.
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
  // Reads the snapshot again, as the publish has just changed it. After a failed first page
  // `loaded` is still false and nothing is stored.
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
    // The check for empty lines also protects front() below, and `loading_older` keeps a second
    // request for the same page from starting.
    if (s.lines.empty() || open == nullptr || !s.more || s.loading_older) return;
    agent = open->agent;
    conversation = open->conversation;
    cursor = s.lines.front().id;
    const Watched* entry = entry_with_target(*state, agent);
    // Must come before the publish below, or `loading_older` would be set with no worker to clear
    // it.
    if (entry == nullptr) return;
    target = entry->target;
    token = entry->token;
    publish_locked(*state, [](SocialSnapshot& shown) { shown.loading_older = true; });
  }
  auto started = jobs::spawn_job([state, agent, conversation, cursor, target, token] {
    auto page = target->client.transcript_page(conversation, cursor);
    std::scoped_lock lock(state->mu);
    if (!watched_entry(*state, agent, token)) return;
    // If another thread was opened, open_thread has already cleared `loading_older`, and the flag
    // now belongs to that thread.
    if (!is_open_conversation(*state->snapshot, agent, conversation)) return;
    finish_older_page(*state, page);
  });
  if (!started) note_refused_worker(*state, RefusedWorker::Page);
}

void finish_older_page(SocialState& locked, const std::expected<Transcript, TolkaError>& page) {
  publish_locked(locked, [&](SocialSnapshot& s) {
    // Cleared for a failed page too, so that the same page can be asked for again.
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
  // Without the check on `loaded`, a thread just opened could overwrite its stored copy with no
  // lines.
  if (!locked.offline || !shown.loaded) return;
  if (!is_open_conversation(shown, device_id, conversation)) return;
  locked.offline->remember_transcript(device_id, conversation, shown.lines, shown.more);
}

}  // namespace korvo::gui::tolka_social
