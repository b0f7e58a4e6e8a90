// korvo/gui/tolka_chat/chat_list.h — which of the open thread's lines head a row of the chat
// list and which fold into another row: a tool result into its call, a reply into the line it
// quotes (and, in an agent conversation, the answer to it until the next user line), a sub-agent's
// message into the call that started it. Each row gets a key that changes whenever anything the
// row draws changes, so the list re-measures only the rows that did. Plain C++; the list element
// that shows the rows is korvo/gui/tolka_chat/chat_sync.h's.
//   ListFold fold = fold_lines(snapshot, "you", "Bea", 0);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/reply_follow.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo::gui::tolka_chat {

using korvo_client::tolka::RunningTool;
using korvo_client::tolka::TranscriptItem;

// One row of the line list: the line that heads it (an index into the snapshot's lines) and a
// key that changes whenever anything the row draws changes.
struct ChatRow {
  std::size_t line = 0;
  std::uint64_t key = 0;
  friend bool operator==(const ChatRow&, const ChatRow&) = default;
};

// The name column's width in characters, at least and at most.
inline constexpr std::size_t kMinNameWidth = 4;
inline constexpr std::size_t kMaxNameWidth = 24;

using CallResults = std::unordered_map<std::string, std::size_t>;  // call id → its result line

// The rows of a snapshot's lines and what was folded where.
struct ListFold {
  std::vector<ChatRow> rows;
  CallResults result_of;
  ReplyGroups replies;                                  // head line → lines folded into it
  std::unordered_map<std::size_t, std::size_t> parent;  // folded line → its head line
  std::size_t name_width = kMinNameWidth;
};

// Folds the snapshot's lines into rows (in line order, each with its key) with the labels that
// go before the person's own lines and the other side's, and the conversation's activity.
ListFold fold_lines(const ChatSocial& snapshot, std::string_view own_label,
                    std::string_view peer_label, std::uint8_t activity);

// False for a tool line whose call id is one of `call_ids`: its result is drawn with its call.
bool not_hidden(const std::unordered_set<std::string_view>& call_ids, const TranscriptItem& line);

// The row key of `line` over what its row draws: the number of lines folded into it, its id,
// text, error, speaker, reply mark and tools, and for each call its id, summary and result (the
// first `count` lines of `lines` hold results), or while unanswered the activity and the running
// tool's output.
std::uint64_t line_key(const TranscriptItem& line, std::span<const TranscriptItem> lines,
                       std::size_t count, const CallResults& result_of, std::uint8_t activity,
                       std::size_t folded, std::span<const RunningTool> running_tools);

// The widest name shown before a line, in characters, within [4, 24]: "--" for a speaker's user
// line in an agent conversation, else line_prefix; 4 without lines.
std::size_t name_width(std::span<const TranscriptItem> lines, bool agent_thread,
                       std::string_view own_label, std::string_view peer_label);

}  // namespace korvo::gui::tolka_chat
