// korvo/gui/session_view/person_reach.h — whether a person contact is worth trying, and the
// delivery of the lines written while it was away: reviving one person or the stopped ones,
// queueing a line, and the one delivery thread per person that sends its outbox in order.
//   session_view::queue_for_contact(chat, contact, text, std::nullopt, /*wake=*/true);
//   session_view::spawn_contact_delivery(chat, contact);   // a check found it reachable
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo::gui::session_view {

using korvo_client::tolka::Quote;

// The person's outbox: its queued lines whose conversation is the person, in queue order.
std::vector<Queued> person_outbox(const PersonChat& chat, std::string_view device_id);

// The person is worth trying at once (its retry record revived, see ContactRetry::revive), then
// a presence check is started. Takes the social mutex.
void revive_contact(const std::shared_ptr<PersonChat>& chat, std::string_view device_id);

// The activation sweep: every stopped person whose last failure is kReviveAfter or more before
// `now` (or who never failed) is revived, and every recheck time is cleared. No check starts.
// Takes the social mutex.
inline constexpr std::chrono::seconds kReviveAfter{120};
void revive_stopped(tolka_social::SocialState& state, tolka_social::Instant now);

// The persons due at `now` are checked on one thread, unless a check runs (the chat jobs'
// presence round). `active`: whether checks may run now.
void spawn_presence_check(const std::shared_ptr<PersonChat>& chat, tolka_social::Instant now,
                          bool active);

// Queues one line for the person with a fresh request ID and publishes whether it was taken (a
// full outbox shows the queue-limit notice). A queued line goes out at once to a person that is
// reachable; otherwise `wake` revives the person.
void queue_for_contact(const std::shared_ptr<PersonChat>& chat, const Contact& contact,
                       const std::string& text, const std::optional<Quote>& reply, bool wake);

// Starts delivering the person's outbox on a new thread, unless it is empty or a delivery for
// the person runs; true when a thread started. A refused thread shows kSpawnFailed.
bool spawn_contact_delivery(const std::shared_ptr<PersonChat>& chat, const Contact& contact);

// The delivery thread's body: while the local peer runs, sends the first queued line again and
// again. A line taken leaves the outbox; a refusal "unauthorized" (the person has not added this
// device) and any failure that is not a refusal stop the delivery with the line kept; any other
// refusal drops the line with a notice. At the end the person leaves the delivery list and the
// open thread is reloaded.
void contact_delivery_worker(const std::shared_ptr<PersonChat>& chat, const Contact& contact);

}  // namespace korvo::gui::session_view
