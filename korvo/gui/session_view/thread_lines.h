// korvo/gui/session_view/thread_lines.h — the open person's or channel's lines: the thread a
// chat store key names, loading the open thread's lines into the snapshot, and the labels a line
// is shown under, on the page and to a mentioned agent.
//   auto item = session_view::line_row(directory, open, line);
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo::gui::session_view {

using tolka_social::OpenThread;

// The thread a chat store key names: "#" and an ID a channel, anything else a person.
OpenThread open_of_key(std::string_view key);

// A contact's name, or the first characters of a device ID the directory does not name.
std::string device_short_name(const ContactBook& directory, std::string_view device_id);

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
