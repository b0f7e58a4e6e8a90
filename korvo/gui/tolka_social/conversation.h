// korvo/gui/tolka_social/conversation.h — the open thread and the workers that serve an open
// agent conversation: opening a thread of any kind, the newest page and the older pages, the
// offline copy of what is shown, asking the agent to stop, and the composer's submit. Workers
// publish only while the thread they were started for is still open and their agent's entry
// still carries their token; anything else they drop.
//   tolka_social::open_thread(state, chat_rows::AgentThread{agent_id, "12"});   // UI thread
//   tolka_social::load_older(state);                                            // UI thread
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo::gui::session_view {
struct PersonChat;
}  // namespace korvo::gui::session_view

namespace korvo::gui::tolka_social {

using korvo_client::tolka::Quote;
using korvo_client::tolka::TolkaError;
using korvo_client::tolka::Transcript;

// Opens `target` (NoThread closes): every earlier watch worker ends, the thread's state starts
// afresh with its outbox, and an agent conversation the offline store remembers shows at once.
// An agent is touched and, once it has a target, watched; a person's or channel's lines load.
// A refused watch thread shows "failed to spawn thread" as the notice. UI thread.
void open_thread(const std::shared_ptr<SocialState>& state, OpenThread target);

// The newest page of the conversation, published when the entry still carries `token` and the
// conversation is still open. Blocks: workers only.
void load_newest(SocialState& state, std::string_view device_id, const ConnectTarget& target,
                 std::uint64_t token, std::string_view conversation);

// The page before the open agent conversation's first line, when there are lines, more exist and
// no page loads yet. A refused thread clears `loading_older` with "failed to spawn thread". UI
// thread.
void load_older(const std::shared_ptr<SocialState>& state);

// Ends a loading older page: `loading_older` clear, the page in front or the error shown. The
// caller holds the mutex.
void finish_older_page(SocialState& locked, const std::expected<Transcript, TolkaError>& page);

// Stores what `shown` shows of this agent's conversation in the offline store when it is loaded
// and open. The caller holds the mutex.
void remember_transcript(SocialState& locked, const SocialSnapshot& shown,
                         std::string_view device_id, std::string_view conversation);

// Asks the open conversation's agent to stop; a refusal becomes the notice. Nothing without a
// live client. UI thread.
// Every worker these start that the system refuses shows "failed to spawn thread" as the
// notice; a refused send also ends `sending`.
void abort_open_conversation(const std::shared_ptr<SocialState>& state);

// The composer's submit for any open thread: persons and channels go to the person side, an
// online agent gets it at once, any other agent's outbox keeps it. Dropped while a send runs.
// UI thread.
void send_to_agent(const std::shared_ptr<session_view::PersonChat>& chat, std::string text,
                   std::optional<Quote> reply);

}  // namespace korvo::gui::tolka_social
