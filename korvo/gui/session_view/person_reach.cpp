/*
 * Queues lines for persons in the offline store and drains each person's outbox in order, on one
 * job thread per person. A line is stored first; then presence picks the path: Allowed starts a
 * delivery, anything else revives the retry record, if a wake is asked for, and starts a check.
 * state->mu guards presence and retry records, delivery_mu guards the set `delivering`, and the
 * two are not held together here. A person enters that set before the job is spawned and leaves it
 * when the worker ends or no thread could start.
 */
#include "korvo/gui/session_view/person_reach.h"

#include <mutex>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/log.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::session_view {

using tolka_social::Presence;

std::vector<Queued> person_outbox(const PersonChat& chat, std::string_view device_id) {
  if (!chat.stores.offline) return {};
  std::vector<Queued> entries = chat.stores.offline->outbox(device_id);
  std::erase_if(entries, [&](const Queued& q) { return q.conversation != device_id; });
  return entries;
}

void revive_contact(const std::shared_ptr<PersonChat>& chat, std::string_view device_id) {
  {
    std::scoped_lock lock(chat->state->mu);
    tolka_social::retry_for(*chat->state, device_id).revive();
  }
  spawn_presence_check(chat, chat->now(), chat->active());
}

void revive_stopped(tolka_social::SocialState& state, tolka_social::Instant now) {
  std::scoped_lock lock(state.mu);
  for (auto& [id, retry] : state.retry) {
    const auto& last = retry.backoff.last_failure;
    if (retry.backoff.stopped && (!last || now - *last >= kReviveAfter)) retry.revive();
    retry.recheck_at.reset();
  }
}

void spawn_presence_check(const std::shared_ptr<PersonChat>& chat, tolka_social::Instant now,
                          bool active) {
  start_presence_round(chat->jobs, now, active);
}

void queue_for_contact(const std::shared_ptr<PersonChat>& chat, const Contact& contact,
                       const std::string& text, const std::optional<Quote>& reply, bool wake) {
  // The person is both device and conversation, which is what person_outbox filters on. Without a
  // store the result is false, and it is still published below.
  const bool queued =
      chat->stores.offline &&
      chat->stores.offline->queue_replying(contact.id, contact.id, text, new_request_id(), reply);
  tolka_social::finish_queue(*chat->state, queued);
  if (!queued) return;
  bool reachable = false;
  {
    // The answer is copied out so that the mutex is free again before revive_contact locks it.
    std::scoped_lock lock(chat->state->mu);
    const auto it = chat->state->presence.find(contact.id);
    reachable = it != chat->state->presence.end() && it->second == Presence::Allowed;
  }
  if (reachable) {
    spawn_contact_delivery(chat, contact);
  } else if (wake) {
    revive_contact(chat, contact.id);
  }
}

bool spawn_contact_delivery(const std::shared_ptr<PersonChat>& chat, const Contact& contact) {
  if (person_outbox(*chat, contact.id).empty()) return false;
  {
    std::scoped_lock lock(chat->delivery_mu);
    // Testing and entering are one step under the mutex, so of two callers at once only one goes
    // on.
    if (!chat->delivering.insert(contact.id).second) return false;
  }
  auto started = jobs::spawn_job([chat, contact] { contact_delivery_worker(chat, contact); });
  if (started) return true;
  {
    std::scoped_lock lock(chat->delivery_mu);
    // No worker will run to take the entry out, and a leftover one would block every later
    // delivery to this person.
    chat->delivering.erase(contact.id);
  }
  korvo_client::log::warn(kChatJobsLog, jobs::kSpawnFailed, {{"error", started.error()}});
  tolka_social::publish(*chat->state, [](auto& s) { s.notice = std::string(jobs::kSpawnFailed); });
  return false;
}

void contact_delivery_worker(const std::shared_ptr<PersonChat>& chat, const Contact& contact) {
  tolka_social::SocialState& state = *chat->state;
  if (const std::optional<OutboxSend> send = chat->outbox_sender()) {
    for (;;) {
      // Read afresh each time: lines queued meanwhile go out on this same thread.
      const std::vector<Queued> entries = person_outbox(*chat, contact.id);
      if (entries.empty()) break;
      const Queued& first = entries.front();
      const auto sent = (*send)(contact, first);
      if (!sent) {
        const auto* refused = sent.error().get_if<TolkaError::Refused>();
        // Not added there yet, or not reached: the line waits for the next delivery.
        if (!refused || refused->code == "unauthorized") break;
        // Dropping the refused line moves the next one to the front. If it stayed, the loop would
        // send it again without end.
        chat->stores.offline->settle(contact.id, first.request);
        tolka_social::finish_contact_delivery(state, contact.name,
                                              tolka_social::tolka_error_text(sent.error()));
      } else {
        chat->stores.offline->settle(contact.id, first.request);
      }
      tolka_social::refresh_outbox(state);
    }
  }
  {
    std::scoped_lock lock(chat->delivery_mu);
    chat->delivering.erase(contact.id);
  }
  tolka_social::refresh_outbox(state);
  load_thread(*chat);
}

}  // namespace korvo::gui::session_view
