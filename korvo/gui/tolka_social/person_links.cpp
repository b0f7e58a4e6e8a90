/*
 * Forwards the chat state's link calls to the functions of session_view and tolka_social that do
 * the work, on the one PersonChat given at construction. The overrides add only the lookups and
 * null tests those functions need: an unknown contact, a null target, or a missing peer or channel
 * ends the call without a word to the caller.
 */
#include "korvo/gui/tolka_social/person_links.h"

#include <utility>

#include "korvo/gui/session_view/mention_answer.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/agent_outbox.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::tolka_social {

// The base gets state directly, while the overrides reach theirs through chat->state; if the two
// differed, the two halves would work on different states.
PersonLinks::PersonLinks(SocialState& state, std::filesystem::path config_dir,
                         korvo_client::tolka::Stores stores,
                         std::shared_ptr<session_view::PersonChat> chat, NetworkForTesting network)
    : LocalLinks(state, std::move(config_dir), std::move(stores), std::move(network)),
      chat_(std::move(chat)) {}

void PersonLinks::revive_contact(std::string_view device_id) {
  session_view::revive_contact(chat_, device_id);
}

void PersonLinks::spawn_contact_delivery(std::string_view device_id) {
  if (auto contact = chat_->stores.contacts->contact(device_id)) {
    session_view::spawn_contact_delivery(chat_, *contact);
  }
}

void PersonLinks::spawn_presence_check(std::chrono::steady_clock::time_point now, bool active) {
  session_view::spawn_presence_check(chat_, now, active);
}

void PersonLinks::load_thread() { session_view::load_thread(*chat_); }

void PersonLinks::spawn_outbox_delivery(std::string_view device_id,
                                        std::shared_ptr<const ConnectTarget> target,
                                        std::uint64_t token) {
  // The state's pointer itself is handed on, so the spawned work can share ownership; load_newest
  // below passes a plain reference.
  if (target)
    tolka_social::spawn_outbox_delivery(chat_->state, device_id, std::move(target), token);
}

void PersonLinks::load_newest(std::string_view device_id, const ConnectTarget& target,
                              std::uint64_t token, std::string_view conversation) {
  tolka_social::load_newest(*chat_->state, device_id, target, token, conversation);
}

void PersonLinks::answer_mention(std::string_view channel_id, std::string_view agent,
                                 std::string_view as_name) {
  const auto local = korvo_client::tolka::peer::local();
  const auto channel = chat_->stores.channels->get(channel_id);
  // The channel is looked up again by ID, since it can be gone by the time the answer's thread
  // gets here.
  if (!local || !channel) return;
  session_view::answer_mention(chat_, *local, *channel, std::string(agent), std::string(as_name));
}

}  // namespace korvo::gui::tolka_social
