/*
 * Runs follow_reply_target over hand-made line ids and groups and checks when it asks for a
 * scroll. One ReplyFollow is carried through each test, so every expected result depends on the
 * count the call before it left behind. The steps therefore cannot be reordered on their own.
 */
#include "korvo/gui/tolka_chat/reply_follow.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo::gui::tolka_chat {
namespace {

// One conversation in steps: each tick the pump asks once; the list must move to its end exactly
// when the number of replies under the line being answered changed.
TEST(FollowReplyTarget, ScrollsOnceEachTimeTheTargetsReplyCountChanges) {
  const std::vector<std::uint64_t> ids{10, 11, 12, 13};
  const ReplyGroups one_reply{{0, {1}}, {2, {3}}};
  const ReplyGroups two_replies{{0, {1, 3}}, {2, {}}};
  const struct {
    const char* name;
    std::optional<std::uint64_t> target;
    const ReplyGroups* groups;
    bool scroll;
  } kTicks[] = {
      {"no target, count 0: nothing", std::nullopt, &one_reply, false},
      {"answering line 10, which has one reply", 10, &one_reply, true},
      {"the same count again", 10, &one_reply, false},
      {"a new reply under it", 10, &two_replies, true},
      {"another target with another count", 12, &one_reply, true},
      {"a target with the same count as before", 10, &one_reply, false},
      {"a target no line has counts 0", 99, &one_reply, true},
      {"answering a line with replies again", 12, &one_reply, true},
      {"ending the answer", std::nullopt, &one_reply, true},
      {"still nothing to answer", std::nullopt, &two_replies, false},
  };
  // The remembered count goes 0, 1, 1, 2, 1, 1, 0, 1, 0, 0 over the ticks; a scroll is expected
  // where it differs from the one before.
  ReplyFollow follow;
  for (const auto& t : kTicks) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(follow_reply_target(follow, t.target, ids, *t.groups), t.scroll);
  }
}

TEST(FollowReplyTarget, AnEmptyListOrTableCountsNoReplies) {
  // Starts at 2 so that falling to 0 counts as a change. The second call finds the line but no
  // group, gets 0 again and stays quiet.
  ReplyFollow follow{2};
  EXPECT_TRUE(follow_reply_target(follow, 10, {}, ReplyGroups{{0, {1, 2}}}));
  EXPECT_EQ(follow.reply_count, 0u);
  const std::vector<std::uint64_t> ids{10};
  EXPECT_FALSE(follow_reply_target(follow, 10, ids, ReplyGroups{}));
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
