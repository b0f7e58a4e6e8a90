// korvo/gui/tolka_chat/reply_follow.h — keeps the chat page's message list at its end while the
// person answers a line: a new reply under that line, another line chosen to answer, or the end
// of an answer to a line that had replies each bring the list to its end once.
//   if (follow_reply_target(page.reply_follow, page.reply_target, line_ids, page.groups)) {
//     page.messages.scroll_to_bottom();
//   }
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace korvo::gui::tolka_chat {

// For the position of a line in the chat snapshot's line list, the positions of the lines grouped
// under it (its replies).
using ReplyGroups = std::unordered_map<std::size_t, std::vector<std::size_t>>;

// What following the reply target remembers between ticks.
struct ReplyFollow {
  std::uint64_t reply_count = 0;  // replies under the target at the last look
};

// Counts the replies under the line with id `target` (the first line with that id in
// `line_ids`; 0 without a target or when no line has it) and remembers the count. True when the
// count differs from the one remembered: the message list should scroll to its end.
bool follow_reply_target(ReplyFollow& follow, std::optional<std::uint64_t> target,
                         std::span<const std::uint64_t> line_ids, const ReplyGroups& groups);

}  // namespace korvo::gui::tolka_chat
