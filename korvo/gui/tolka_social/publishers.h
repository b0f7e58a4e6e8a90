// korvo/gui/tolka_social/publishers.h — every change of the shared chat snapshot. A publisher
// copies the snapshot under the social mutex, changes the copy, and replaces the shared pointer
// only when the copy differs, so an unchanged state costs the windows nothing. Changes that
// belong together are made on one copy, so no reader sees half of them. Errors of the chat's
// workers arrive here as texts, never at a view.
//   tolka_social::begin_send(state);
//   tolka_social::finish_send(state, std::nullopt, outcome);
#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/node/start_error.h"
#include "korvo_client/tolka/tolka_error.h"

namespace korvo::gui::tolka_social {

using korvo_client::tolka::TolkaError;
using korvo_client::tolka::TranscriptItem;
using korvo_client::tolka::node::StartError;

inline constexpr std::string_view kQueueFull =
    "Too many messages are waiting for them to come back";
inline constexpr std::string_view kAgentNotPerson =
    "That is a tolka agent, not a person. On its machine, run: npm run connect -- --device-id "
    "<your device ID>";

// A change of a snapshot copy, taken by reference: the copy, the comparison and the shared
// pointer's swap are compiled once (snapshot_publish.cpp) instead of in every file that
// publishes, which costs each such file seconds of compiling. The callable must outlive the call.
class SnapshotChange {
 public:
  template <class Change>
    requires(!std::same_as<std::remove_cvref_t<Change>, SnapshotChange> &&
             std::invocable<Change&, SocialSnapshot&>)
  SnapshotChange(Change&& change)  // NOLINT: implicit, so callers pass their lambdas as they are
      : change_(const_cast<void*>(static_cast<const void*>(std::addressof(change)))),
        call_([](void* f, SocialSnapshot& copy) {
          (*static_cast<std::remove_reference_t<Change>*>(f))(copy);
        }) {}

  void operator()(SocialSnapshot& copy) const { call_(change_, copy); }

 private:
  void* change_;
  void (*call_)(void*, SocialSnapshot&);
};

// Copies the snapshot, applies `change` and publishes the copy when it differs; true when it
// did. The caller holds the mutex.
bool publish_locked(SocialState& locked, SnapshotChange change);

// The same, taking the mutex.
bool publish(SocialState& state, SnapshotChange change);

// The chat store's key of a person's or channel's thread ("#" and the channel ID); none for an
// agent conversation and for nothing open.
std::optional<std::string> thread_key(const OpenThread& open);

// The open thread's queued messages from the offline store (empty for channels, nothing open,
// or no store). The caller holds the mutex.
std::vector<korvo_client::tolka::offline::Queued> open_outbox(SocialState& locked,
                                                              const OpenThread& open);

// The composer's sends.
void begin_send(SocialState& state);
void finish_send(SocialState& state, std::optional<std::string> note,
                 const std::expected<void, TolkaError>& outcome);
void finish_queue(SocialState& state, bool queued);
void refresh_outbox(SocialState& state);
void finish_contact_delivery(SocialState& state, std::string_view name, std::string_view error);
// `outcome`: the members the change did not reach, as a sentence (none: it reached all).
void finish_member_change(SocialState& state,
                          const std::expected<std::optional<std::string>, TolkaError>& outcome);
void finish_say(SocialState& state, const TolkaError& error);
void mark_answering(SocialState& state, std::string_view thread, std::string_view agent);
void finish_answer(SocialState& state, std::string_view thread, std::string_view agent,
                   const std::expected<void, std::string>& outcome);

// The contacts panel's submissions; `error` is the store error's display text.
void finish_add_contact(SocialState& state, const std::optional<std::string>& error);
void note_agent_not_person(SocialState& state);
void finish_create_channel(SocialState& state);

// The local peer and the chat node.
void note_start_failure(SocialState& state, const TolkaError& error);
void note_node_start_failure(SocialState& state, const StartError& error);
void note_peer_started(SocialState& state, std::string_view own_device_id);
void publish_identity(SocialState& state, std::string_view own_device_id, bool online);

// One poll round's rows. The caller holds the mutex.
struct PollRows {
  std::vector<chat_rows::ContactRow> contacts;
  std::vector<chat_rows::ChannelRow> channels;
  std::vector<chat_rows::RequestRow> requests;
  std::vector<std::pair<std::string, std::string>> agent_names;  // directory (device ID, name)
  bool peer_running = false;
  std::optional<std::string> peer_device_id;  // when it runs
  bool peer_online = false;
};
void merge_poll(SocialState& locked, PollRows rows);

// The open conversation's publishers. The caller holds the mutex.
void set_thread_lines(SocialState& locked, std::vector<TranscriptItem> items);
void finish_agent_send(SocialState& locked, const std::expected<void, std::string>& outcome);
void finish_abort(SocialState& locked, const std::expected<void, std::string>& outcome);
void finish_delivery(SocialState& locked, std::string_view error);
void settle_delivery(SocialState& locked);

}  // namespace korvo::gui::tolka_social
