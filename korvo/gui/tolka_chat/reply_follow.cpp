// korvo/gui/tolka_chat/reply_follow.cpp — the reply count that moves the chat list to its end.
#include "korvo/gui/tolka_chat/reply_follow.h"

#include <algorithm>

namespace korvo::gui::tolka_chat {

bool follow_reply_target(ReplyFollow& follow, std::optional<std::uint64_t> target,
                         std::span<const std::uint64_t> line_ids, const ReplyGroups& groups) {
  std::uint64_t count = 0;
  if (target) {
    const auto line = std::find(line_ids.begin(), line_ids.end(), *target);
    if (line != line_ids.end()) {
      // Groups are keyed by position, not by id: with ids 10, 11, 12 the target 12 looks up key 2.
      const auto group = groups.find(static_cast<std::size_t>(line - line_ids.begin()));
      if (group != groups.end()) count = group->second.size();
    }
  }
  // Only counts are compared, so going from one line to another with equally many replies returns
  // false.
  if (count == follow.reply_count) return false;
  follow.reply_count = count;
  return true;
}

}  // namespace korvo::gui::tolka_chat
