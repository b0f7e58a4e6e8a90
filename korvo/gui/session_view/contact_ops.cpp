/*
 * Carries out the user's changes to the contacts and keeps the chat state in step with them.
 * Adding has two stages: the input is checked at once and refused with a text, then a job probes
 * the device and stores the contact, reporting through the shared state. Removing drops the
 * contact first, then its offline data where that store exists, and last settles the thread that
 * may still be open on it.
 */
#include "korvo/gui/session_view/contact_ops.h"

#include <mutex>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_client/tolka/peer/local.h"
#include "korvo_client/tolka/probe.h"
#include "korvo_client/tolka/target.h"

namespace korvo::gui::session_view {
namespace {

namespace peer = korvo_client::tolka::peer;
using korvo_client::tolka::Target;

// accept_request returns nothing, so the published notice is how a job that could not start
// becomes visible.
void note_refused_thread(tolka_social::SocialState& state) {
  tolka_social::publish(state, [](auto& s) { s.notice = std::string(jobs::kSpawnFailed); });
}

// The probe can only veto: a device that answers as a daemon is refused, while a peer that does
// not start or a probe that fails still lets the contact be added, so a person who is offline can
// be entered.
void add_contact_worker(const std::shared_ptr<PersonChat>& chat, const Target& target,
                        const std::string& name) {
  tolka_social::SocialState& state = *chat->state;
  if (tolka_social::ensure_peer(state)) {
    if (const auto local = peer::local()) {
      const auto health = korvo_client::tolka::probe(local->node(), target);
      if (health && health->kind == korvo_client::tolka::NodeKind::Daemon) {
        tolka_social::note_agent_not_person(state);
        return;
      }
    }
  }
  // An empty optional reports success to finish_add_contact; otherwise it gets the store's
  // message.
  const auto added = chat->stores.contacts->add(target.id(), name, target.ticket());
  tolka_social::finish_add_contact(
      state, added ? std::nullopt : std::optional<std::string>(added.error().message()));
  spawn_presence_check(chat, chat->now(), chat->active());
}

}  // namespace

// An empty result means that the job started, not that the contact was added.
std::optional<std::string> submit_tolka_input(const std::shared_ptr<PersonChat>& chat,
                                              std::string_view target_text, std::string_view name) {
  auto target = korvo_client::tolka::parse_target(target_text);
  if (!target) return target.error().message();
  // The own ID may not be known yet, and then this comparison is skipped.
  const auto own = tolka_social::snapshot(*chat->state)->device_id;
  if (own && *own == target->id()) return std::string(kOwnId);
  // The job outlives this call, so it owns the parsed target and a copy of the name instead of the
  // caller's views.
  auto started = jobs::spawn_job([chat, target = std::move(*target), name = std::string(name)] {
    add_contact_worker(chat, target, name);
  });
  if (!started) return std::string(jobs::kSpawnFailed);
  return std::nullopt;
}

void accept_request(const std::shared_ptr<PersonChat>& chat, std::string device_id) {
  if (!spawn_accept(chat->jobs, std::move(device_id))) note_refused_thread(*chat->state);
}

void dismiss_request(PersonChat& chat, std::string_view device_id) {
  (void)chat.stores.contacts->dismiss(device_id);
}

void rename_contact(PersonChat& chat, std::string_view device_id, std::string_view name) {
  (void)chat.stores.contacts->rename(device_id, name);
}

// The store's result is dropped, so the later steps run even when the removal failed.
void remove_contact(PersonChat& chat, std::string_view device_id) {
  (void)chat.stores.contacts->remove(device_id);
  if (chat.stores.offline) chat.stores.offline->forget(device_id);
  close_thread_if_open(chat.state, chat_rows::PersonThread{std::string(device_id)});
}

// Differs from remove_contact in the last step, which goes to after_contact_removed whether or not
// the thread is open.
void remove_contact_now(PersonChat& chat, std::string_view device_id) {
  (void)chat.stores.contacts->remove(device_id);
  if (chat.stores.offline) chat.stores.offline->forget(device_id);
  tolka_social::after_contact_removed(*chat.state, device_id);
}

// Compares the whole thread value, so a different thread the user has open stays open.
void close_thread_if_open(const std::shared_ptr<tolka_social::SocialState>& state,
                          const tolka_social::OpenThread& thread) {
  if (tolka_social::snapshot(*state)->open != thread) return;
  tolka_social::open_thread(state, chat_rows::NoThread{});
}

}  // namespace korvo::gui::session_view
