// korvo/gui/session_view/line_send.h — sending a line to the open person or channel, an attached
// agent's answer to a mention of it in a channel, and loading the open thread's lines into the
// snapshot with the labels they are shown under.
//   session_view::spawn_send(chat, snapshot->open, text, reply);   // the composer, UI thread
//   auto item = session_view::line_row(directory, open, line);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo_client::tolka::peer {
class Local;
}  // namespace korvo_client::tolka::peer

namespace korvo::gui::session_view {

using korvo_client::tolka::Quote;
using tolka_social::OpenThread;

inline constexpr std::string_view kConversationGone = "That conversation is no longer in the list.";

// The thread a chat store key names: "#" and an ID a channel, anything else a person.
OpenThread open_of_key(std::string_view key);

// A contact's name, or the first characters of a device ID the directory does not name.
std::string device_short_name(const ContactBook& directory, std::string_view device_id);

// Publishes that a send runs and sends on a new thread: a line for a person who is away (or
// already has lines waiting) is queued; otherwise the local peer sends it. A person out of reach
// is recorded as such and the line queued, without a notice. A channel send names the members
// it missed, reloads the thread and starts an answer for each attached agent the line mentions.
// A refused thread ends the send with kSpawnFailed.
void spawn_send(const std::shared_ptr<PersonChat>& chat, OpenThread open, std::string text,
                std::optional<Quote> reply);

// Lets the agent `agent` (device ID), mentioned as `name`, answer in the channel: an answering
// mark while it runs, the answer posted as this device's line in the agent's name, the outcome
// published, the thread reloaded. An agent without a client is "{name} is not connected.".
// Blocks for as long as the agent takes: workers only.
void answer_mention(const std::shared_ptr<PersonChat>& chat,
                    const korvo_client::tolka::peer::Local& local, const Channel& channel,
                    const std::string& agent, const std::string& name);

// Loads the open person's or channel's lines, marks them read and publishes them, unless another
// thread was opened meanwhile. Nothing for an agent conversation or nothing open. Workers.
void load_thread(const PersonChat& chat);

// The display item of a stored line of `open`: user for own lines, peer for others'. A channel
// member's line is labelled with its sender; a line in an agent's name with the agent's name,
// after its sender's name when another device wrote it (a contact can never pass for an own
// agent): the sender's, else in a person thread the contact's, else the first characters of the
// person's device ID; "someone" in a channel without a sender.
TranscriptItem line_row(const ContactBook& directory, const OpenThread& open, const Line& line);

// The author a mentioned agent is shown for a line: an own line by `own_name`, or by its agent's
// name when it carries one; "someone" for another device's line without a sender; otherwise the
// sender's short name, with "/" and the agent's name when the line carries one.
std::string mention_author(std::string_view own_name, const ContactBook& directory,
                           const Line& line);

}  // namespace korvo::gui::session_view
