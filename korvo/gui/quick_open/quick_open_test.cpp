#include "korvo/gui/quick_open/quick_open.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/text_input/picker_query.h"

namespace korvo::gui::quick_open {
namespace {

TEST(QuickOpenScore, RewardsWordStartsAndRuns) {
  const struct {
    std::string_view query, candidate;
    Score expected;
  } kCases[] = {
      {"", "anything", {true, 0}},
      {"ab", "xaxb", {true, 2}},
      {"ab", "ab", {true, 9}},
      {"fb", "foo_bar", {true, 8}},
      {"fb", "fooBar", {true, 8}},
      {"ob", "o.b", {true, 8}},       // 4 at 0, then a word start after "."
      {"ab", "a/b", {true, 8}},       // a word start after "/", not a run
      {"sm", "src/main", {true, 8}},  // s at 0, m after "/"
      {"rc", "src", {true, 6}},       // r isolated (1), c continues it (5)
      {"ba", "abc", {false, 0}},
      {"A", "A", {false, 0}},                  // query bytes are never folded
      {"\xC3\xA9", "caf\xC3\xA9", {true, 6}},  // non-ASCII bytes compare as they are
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.query) + " in " + std::string(c.candidate));
    const Score s = score(c.query, c.candidate);
    EXPECT_EQ(s.matched, c.expected.matched);
    if (c.expected.matched) {
      EXPECT_EQ(s.score, c.expected.score);
    }
  }
}

TEST(RememberRecent, MovesToTheFrontKeepsTwentyAndCountsEveryAddition) {
  text_input::QuickOpenList list;
  remember_recent(list, "/a");
  remember_recent(list, "/b");
  remember_recent(list, "/a");
  EXPECT_EQ(list.recent, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(list.recent_changes, 3u);
  for (int i = 0; i < 20; ++i) remember_recent(list, "/f" + std::to_string(i));
  ASSERT_EQ(list.recent.size(), kRecentLimit);
  EXPECT_EQ(list.recent.front(), "/f19");
  EXPECT_EQ(list.recent.back(), "/f0");  // "/a" and "/b" were the oldest
}

}  // namespace
}  // namespace korvo::gui::quick_open
