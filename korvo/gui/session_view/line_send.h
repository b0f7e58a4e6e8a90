// korvo/gui/session_view/line_send.h — sending a line to the open person or channel: queued for
// a person who is away, sent by the local peer otherwise, with the answers of the agents a
// channel line mentions (mention_answer.h). The thread's lines and their labels are in
// thread_lines.h.
//   session_view::spawn_send(chat, snapshot->open, text, reply);   // the composer, UI thread
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/session_view/person_chat.h"

namespace korvo::gui::session_view {

using korvo_client::tolka::Quote;
using tolka_social::OpenThread;

inline constexpr std::string_view kConversationGone = "That conversation is no longer in the list.";

// Publishes that a send runs and sends on a new thread: a line for a person who is away (or
// already has lines waiting) is queued; otherwise the local peer sends it. A person out of reach
// is recorded as such and the line queued, without a notice. A channel send names the members
// it missed, reloads the thread and starts an answer for each attached agent the line mentions.
// A refused thread ends the send with kSpawnFailed.
void spawn_send(const std::shared_ptr<PersonChat>& chat, OpenThread open, std::string text,
                std::optional<Quote> reply);

}  // namespace korvo::gui::session_view
