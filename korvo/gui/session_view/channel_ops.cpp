/*
 * Carries out channel edits for the chat: creating and leaving work on the local stores directly,
 * while invitations, removals and agent announcements also need the local peer and go to a worker.
 * Both member changes pass through spawn_member_work, which starts the peer, runs the change it
 * was given and hands the outcome to finish_member_work. Results come back through the shared
 * social state, not through return values, except for create_channel. Jobs hold the chat by
 * shared_ptr and own copies of their strings, because the caller may be gone before they run.
 */
#include "korvo/gui/session_view/channel_ops.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/member_list.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/poll_pass.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::session_view {
namespace {

namespace peer = korvo_client::tolka::peer;
using MemberOutcome = std::expected<std::optional<std::string>, TolkaError>;

// Runs on the caller's thread when no worker could be started; no job exists then to report
// anything.
void note_refused_channel_work(tolka_social::SocialState& state) {
  tolka_social::publish(state, [](auto& s) { s.notice = std::string(jobs::kSpawnFailed); });
}

// Publishes a member change's outcome, then polls at once so the channel rows show it; checks
// may run even while the application is inactive.
void finish_member_work(const std::shared_ptr<PersonChat>& chat, const MemberOutcome& outcome) {
  // The outcome is published before the poll, so it does not have to wait for the pass to end.
  tolka_social::finish_member_change(*chat->state, outcome);
  const tolka_social::PollSources sources{chat->stores.contacts, chat->stores.chats,
                                          chat->stores.channels,
                                          &tolka_social::process_polled_peer};
  tolka_social::poll_once(*chat->state, sources, chat->now(), /*active=*/true);
}

// Separates two kinds of failure: an error means the change itself failed, while a delivery that
// missed some members is still a success whose value carries the text about them.
MemberOutcome delivered(const std::expected<peer::Delivery, TolkaError>& delivery) {
  if (!delivery) return std::unexpected(delivery.error());
  return tolka_social::member_list_text(delivery->failed);
}

void spawn_member_work(const std::shared_ptr<PersonChat>& chat,
                       std::function<MemberOutcome(const peer::Local&)> change) {
  auto started = jobs::spawn_job([chat, change = std::move(change)] {
    // Called on the spot so that each early return becomes the outcome. Failures to start the
    // peer, a missing peer and the change's own result all reach the one finish_member_work call
    // below.
    const MemberOutcome outcome = [&]() -> MemberOutcome {
      // Must come before peer::local(), which is expected to find the peer started here.
      if (auto started = tolka_social::ensure_peer(*chat->state); !started) {
        return std::unexpected(started.error());
      }
      // Checked even after a successful start, since the change receives a reference to what this
      // holds.
      const auto local = peer::local();
      if (!local) return std::unexpected(TolkaError::Message{"The chat is not running."});
      return change(*local);
    }();
    finish_member_work(chat, outcome);
  });
  if (!started) note_refused_channel_work(*chat->state);
}

}  // namespace

std::expected<void, std::string> create_channel(PersonChat& chat, std::string_view name,
                                                const std::vector<std::string>& members) {
  // Only a test for a usable character: " # " gives npos and is refused, "#dev" gives index 1 and
  // passes. The store receives the name as it was typed.
  const auto first = name.find_first_not_of(" \t\r\n\f\v#");
  if (first == std::string_view::npos) return std::unexpected(std::string(kNameTheChannel));
  auto created = chat.stores.channels->create(name, members);
  if (!created) {
    return std::unexpected(
        fmt::format("Could not save the channel: {}", created.error().message()));
  }
  // Reached only after the store has accepted the channel, so a failed save leaves the shared
  // state as it was.
  tolka_social::finish_create_channel(*chat.state);
  return {};
}

void leave_channel(PersonChat& chat, std::string_view channel_id) {
  (void)chat.stores.channels->remove(channel_id);
  // Chat lines of a channel are kept under "#" plus its ID, so the bare ID would not find them.
  // The open-thread check below takes the bare ID instead, as ChannelThread already says what kind
  // it is.
  chat.stores.chats->forget(channel_thread_key(channel_id));
  close_thread_if_open(chat.state, chat_rows::ChannelThread{std::string(channel_id)});
}

void invite_to_channel(const std::shared_ptr<PersonChat>& chat, std::string channel_id,
                       std::string device_id) {
  spawn_member_work(chat, [chat, channel_id = std::move(channel_id),
                           device_id = std::move(device_id)](const peer::Local& local) {
    // Looked up on the worker, not when the job is queued, so a contact deleted in between ends in
    // kContactGone instead of an invitation from an old copy.
    const auto contact = chat->stores.contacts->contact(device_id);
    if (!contact)
      return MemberOutcome(std::unexpected(TolkaError::Message{std::string(kContactGone)}));
    return delivered(local.invite_to_channel(channel_id, *contact, new_request_id()));
  });
}

// Needs just the two IDs and never consults the contact store, so a member who is no longer a
// contact can still be removed.
void remove_from_channel(const std::shared_ptr<PersonChat>& chat, std::string channel_id,
                         std::string device_id) {
  spawn_member_work(chat, [channel_id = std::move(channel_id),
                           device_id = std::move(device_id)](const peer::Local& local) {
    return delivered(local.remove_from_channel(channel_id, device_id, new_request_id()));
  });
}

void set_channel_agent(const std::shared_ptr<PersonChat>& chat, std::string_view channel_id,
                       std::string_view agent, bool attach) {
  // The store changes first; if it reports false, nothing is announced. The lookups after it serve
  // the announcement alone, and returning from them leaves the change in place.
  if (!chat->stores.channels->set_agent(channel_id, agent, attach)) return;
  auto channel = chat->stores.channels->get(channel_id);
  if (!channel) return;
  // Held in a variable because row points into its agent list.
  const auto snap = tolka_social::snapshot(*chat->state);
  const auto row = std::ranges::find_if(snap->agents, [&](const auto& r) { return r.id == agent; });
  if (row == snap->agents.end()) return;
  std::string name = chat_rows::display_name(*row);
  // Built before the job's captures move name away. Attaching an agent shown as Bot gives "Bot
  // joined the channel. Name it with @Bot to ask it something."
  std::string text =
      attach
          ? fmt::format("{} joined the channel. Name it with @{} to ask it something.", name, name)
          : fmt::format("{} left the channel.", name);
  auto started = jobs::spawn_job(
      [chat, channel = std::move(*channel), text = std::move(text), name = std::move(name)] {
        tolka_social::SocialState& state = *chat->state;
        if (auto started = tolka_social::ensure_peer(state); !started) {
          tolka_social::finish_say(state, started.error());
        } else if (const auto local = peer::local()) {
          auto said = local->say_replying(channel, text, new_request_id(), name, std::nullopt);
          if (!said) tolka_social::finish_say(state, said.error());
        }
        // Outside the branches, so the thread is reloaded after a failure as well as after a sent
        // line.
        load_thread(*chat);
      });
  if (!started) note_refused_channel_work(*chat->state);
}

}  // namespace korvo::gui::session_view
