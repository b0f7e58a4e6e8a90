// The presence round of the chat jobs (chat_jobs.h).
#include <mutex>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_jobs.h"
#include "korvo/gui/session_view/chat_lists.h"
#include "korvo_client/log.h"

namespace korvo::gui::session_view {

using tolka_social::Presence;

bool start_presence_round(const std::shared_ptr<const ChatJobs>& chat, tolka_social::Instant now,
                          bool active) {
  tolka_social::SocialState& state = *chat->state;
  // A cheap early exit that saves reading the directory while a round runs. It does not claim the
  // round; the exchange further down does.
  if (state.checking.load()) return false;
  // The directory guards itself; reading it first keeps the social mutex to memory work.
  std::vector<Contact> contacts = chat->directory->contacts();
  std::vector<Contact> due;
  {
    std::scoped_lock lock(state.mu);
    due = contacts_due(std::move(contacts), state.presence, state.retry, now, active);
  }
  // Returning before the flag is claimed means there is nothing to clear here.
  if (due.empty()) return false;
  // Two callers can both pass the first test. The exchange hands false to just one of them, and
  // the other leaves without spawning.
  if (state.checking.exchange(true)) return false;
  auto started = jobs::spawn_job(
      [chat, due = std::move(due)]() mutable { contact_check_worker(*chat, std::move(due)); });
  if (!started) {
    // Left set, the flag would keep every later round from starting.
    state.checking.store(false);
    korvo_client::log::warn(kChatJobsLog, jobs::kSpawnFailed, {{"error", started.error()}});
    return false;
  }
  return true;
}

void contact_check_worker(const ChatJobs& chat, std::vector<Contact> contacts) {
  tolka_social::SocialState& state = *chat.state;
  // Without a local peer no presence or retry entry is written, so the same contacts are still due
  // in the next round.
  const std::shared_ptr<LocalPeer> peer = chat.net->local();
  if (!peer) {
    state.checking.store(false);
    return;
  }
  for (const Contact& contact : contacts) {
    // The check runs without the mutex, so a slow answer does not hold up other users of the
    // state.
    const auto health = peer->check(contact);
    const Presence presence = !health           ? Presence::Unreachable
                              : health->allowed ? Presence::Allowed
                                                : Presence::NotAllowed;
    bool changed = false;
    {
      std::scoped_lock lock(state.mu);
      // The time is read after the answer, so waits count from then: a check begun at second 100
      // that fails at 105 is backed off from 105.
      const tolka_social::Instant now = chat.now();
      changed = tolka_social::set_presence(state, contact.id, presence);
      tolka_social::ContactRetry& retry = tolka_social::retry_for(state, contact.id);
      if (presence == Presence::Unreachable) {
        retry.record_failure(now);
      } else {
        retry.record_success(now);
      }
    }
    // Both calls come after the lock is released. Views are woken only by a changed presence, but
    // an outbox delivery follows every Allowed answer, changed or not.
    if (changed) chat.views->post_event();
    if (presence == Presence::Allowed) chat.views->deliver_outbox(contact);
  }
  state.checking.store(false);
}

}  // namespace korvo::gui::session_view
