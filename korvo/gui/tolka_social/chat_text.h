// korvo/gui/tolka_social/chat_text.h — small pure functions that turn chat state into the short
// texts the chat views draw: cut texts, a line's author, an agent's open work, relative times,
// whether a text is drawn as Markdown, saved targets as device IDs, and list selections over the
// snapshot. Texts are cut by characters (Unicode scalar values), never by bytes; the lines of a
// text are its pieces between "\n", without a "\r" before one, and no empty last line after a
// final "\n". None of them fails.
//   auto who = tolka_chat::author_name(line, "you", "Ann", /*agent_thread=*/false);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/work.h"

namespace korvo::gui::tolka_chat {

using korvo_client::tolka::TranscriptItem;

// The first n lines; a last line "…" when more were left.
std::string first_lines(std::string_view text, std::size_t n);
// The text without trailing white space when it has at most n lines, else "…\n" and the last n.
std::string last_lines(std::string_view text, std::size_t n);
// Past 1200 characters: "…" and the last 1200.
std::string tail_chars(std::string_view text);

// The name shown before a line: "-" for a tool line; for an assistant line "!!" with an error,
// "*" when empty; else the speaker, or the own label for a user line and the peer label for an
// assistant's or peer's, followed by ":".
std::string line_prefix(const TranscriptItem& line, std::string_view own_label,
                        std::string_view peer_label);
// In an agent thread a user line's speaker; otherwise line_prefix without its trailing colons.
std::string author_name(const TranscriptItem& line, std::string_view own_label,
                        std::string_view peer_label, bool agent_thread);

std::string work_summary(std::span<const korvo_client::tolka::WorkItem> items,
                         std::size_t routines);
// Who a work item's party is, as a person reads it.
std::string party_label(std::string_view party);
bool looks_like_markdown(std::string_view text);

// Times in milliseconds since 1970.
std::string time_ago(std::uint64_t then, std::uint64_t now);
std::string time_until(std::uint64_t when, std::uint64_t now);
std::uint64_t now_millis();

// The saved target's device ID with the saved text; none when it no longer parses.
std::optional<std::pair<std::string, std::string>> saved_target_id(std::string_view saved);

std::vector<chat_rows::ChannelRow> channels_with_member(
    std::span<const chat_rows::ChannelRow> channels, std::string_view device_id);
std::vector<chat_rows::ContactRow> non_members(std::span<const chat_rows::ContactRow> contacts,
                                               std::span<const std::string> members);
// The contact's name of each member, else the first 8 characters of its ID.
std::vector<std::string> member_names(std::span<const chat_rows::ContactRow> contacts,
                                      std::span<const std::string> members);
// The agents whose reach is online, as (id, display name), in the snapshot's order.
std::vector<std::pair<std::string, std::string>> collect_member_names(
    std::span<const chat_rows::AgentRow> agents);
std::vector<std::string> watched_ids(std::span<const tolka_social::Watched> watched);

}  // namespace korvo::gui::tolka_chat
