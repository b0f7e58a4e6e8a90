/*
 * Carries one typed line from the composer to its person or channel without holding up the
 * caller's thread. spawn_send publishes the running state and hands copies of the arguments to a
 * job, where send_worker decides between the outbox and the local peer. A person's line is checked
 * against presence and outbox first, so the peer is started only for lines that will be tried.
 * Errors end in finish_send with the error, except that an unreachable person's line goes to the
 * outbox. A successful send reloads the thread and, for a channel, starts the mentioned agents'
 * answers.
 */
#include "korvo/gui/session_view/line_send.h"

#include <mutex>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/mention_answer.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/member_list.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::session_view {
namespace {

namespace peer = korvo_client::tolka::peer;
using chat_rows::ChannelThread;
using chat_rows::PersonThread;
using tolka_social::Presence;

// Whether a line for this person waits in the outbox rather than being tried: the person is out
// of reach, or lines already wait (they go first, in order). Then it is queued, waking the person
// only for the first line waiting.
bool queued_for_later(const std::shared_ptr<PersonChat>& chat, const Contact& contact,
                      const std::string& text, const std::optional<Quote>& reply) {
  // A person with no presence entry counts as reachable, so the first line to someone not yet
  // checked is tried rather than queued.
  bool unreachable = false;
  {
    // The lock covers just the presence lookup and is released before the outbox is read and the
    // line queued.
    std::scoped_lock lock(chat->state->mu);
    const auto it = chat->state->presence.find(contact.id);
    unreachable = it != chat->state->presence.end() && it->second == Presence::Unreachable;
  }
  const bool waiting = !person_outbox(*chat, contact.id).empty();
  if (!unreachable && !waiting) return false;
  queue_for_contact(chat, contact, text, reply, /*wake=*/!waiting);
  return true;
}

void send_worker(const std::shared_ptr<PersonChat>& chat, const OpenThread& open,
                 const std::string& text, const std::optional<Quote>& reply) {
  tolka_social::SocialState& state = *chat->state;
  const auto* person = std::get_if<PersonThread>(&open);
  if (person) {
    // A contact that is gone falls through here; the second lookup below then ends the send with
    // kConversationGone.
    const auto contact = chat->stores.contacts->contact(person->id);
    if (contact && queued_for_later(chat, *contact, text, reply)) return;
  }
  if (auto started = tolka_social::ensure_peer(state); !started) {
    tolka_social::finish_send(state, std::nullopt, std::unexpected(started.error()));
    return;
  }
  const auto local = peer::local();
  // Looked up by id again after the peer start, so a conversation removed meanwhile leaves `to`
  // empty instead of sending to an old copy.
  std::optional<peer::Recipient> to;
  if (person) {
    if (auto contact = chat->stores.contacts->contact(person->id)) to = std::move(*contact);
  } else if (const auto* channel = std::get_if<ChannelThread>(&open)) {
    if (auto found = chat->stores.channels->get(channel->id)) to = std::move(*found);
  }
  if (!local || !to) {
    tolka_social::finish_send(state, std::nullopt,
                              std::unexpected(TolkaError::Message{std::string(kConversationGone)}));
    return;
  }
  auto said = local->say_replying(*to, text, new_request_id(), std::nullopt, reply);
  // Just this pairing is turned into a queued line: a channel, or a person failing for another
  // reason, reports its error below.
  if (person && !said && said.error().is<TolkaError::Unreachable>()) {
    const Contact& contact = std::get<Contact>(*to);
    {
      // Recording Unreachable makes queued_for_later queue the person's next line at once, with no
      // further attempt here. The scope ends before queue_for_contact so that it runs without the
      // lock.
      std::scoped_lock lock(state.mu);
      tolka_social::set_presence(state, contact.id, Presence::Unreachable);
      tolka_social::retry_for(state, contact.id).record_failure(chat->now());
    }
    queue_for_contact(chat, contact, text, reply, /*wake=*/false);
    return;
  }
  if (!said) {
    tolka_social::finish_send(state, std::nullopt, std::unexpected(said.error()));
    return;
  }
  const auto* channel = std::get_if<Channel>(&*to);
  tolka_social::finish_send(
      state, channel ? tolka_social::member_list_text(said->failed) : std::nullopt, {});
  // Reached only after a successful send, so a line that failed or was queued starts no agent.
  load_thread(*chat);
  if (channel) start_mention_answers(chat, local, *channel, text);
}

}  // namespace

void spawn_send(const std::shared_ptr<PersonChat>& chat, OpenThread open, std::string text,
                std::optional<Quote> reply) {
  // Must come before the job starts: a fast worker could otherwise finish the send before it was
  // marked as begun.
  tolka_social::begin_send(*chat->state);
  auto started =
      jobs::spawn_job([chat, open = std::move(open), text = std::move(text),
                       reply = std::move(reply)] { send_worker(chat, open, text, reply); });
  // No worker exists to call finish_send in this case, so the send is ended here.
  if (!started) {
    tolka_social::finish_send(
        *chat->state, std::nullopt,
        std::unexpected(TolkaError::Message{std::string(jobs::kSpawnFailed)}));
  }
}

}  // namespace korvo::gui::session_view
