// korvo/gui/tolka_chat/chat_lines.h — what the chat page decides from a snapshot's lines without
// drawing anything: the quote a line answers (`split_reply`), the quote a reply to a line carries
// (`quote_line`), whether the open thread is gone from the chat, and the thread a key text names.
// Plain C++ on the chat's snapshot; no Qt, no window.
//   if (auto split = tolka_chat::split_reply(line, /*agent_thread=*/true)) show(split->who);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/chat_social.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo::gui::tolka_chat {

using chat_rows::OpenThread;
using korvo_client::tolka::Quote;
using korvo_client::tolka::TranscriptItem;

// A line's own words apart from the quote it answers.
struct ReplySplit {
  std::string who;
  std::string quoted;
  std::string body;
  friend bool operator==(const ReplySplit&, const ReplySplit&) = default;
};

// The structured `reply` with the whole text as body; else, for a user line of an agent
// conversation only, the inline form "> who: quoted\n\nbody" (a head without a line break and a
// non-empty quoted part). None otherwise.
std::optional<ReplySplit> split_reply(const TranscriptItem& line, bool agent_thread);

// The quote a reply to the first line with `line_id` carries: its author (`author_name`) and its
// own words (the body of its split, else its text), shortened by `Quote::of`. None when no line
// has the id.
std::optional<Quote> quote_line(std::span<const TranscriptItem> lines, std::uint64_t line_id,
                                std::string_view own_label, std::string_view peer_label,
                                bool agent_thread);

bool is_agent_thread(const OpenThread& open);

// Whether the chat no longer has the open thread: nothing is open, its channel left the channel
// list, or its agent (or the agent's device) left the agents. A person's thread is never gone
// here: removing a contact closes its thread itself.
bool open_thread_gone(const ChatSocial& snapshot);

// The thread a key text names: "#" and a channel's id (empty for "#" alone), else a person's
// device ID.
OpenThread thread_of_key(std::string_view key);

}  // namespace korvo::gui::tolka_chat
