// Tests of finding the agents a line mentions.
#include "korvo_client/tolka/mention/mentioned.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo_client::tolka::mention {
namespace {

using Names = std::vector<std::string>;

// "@bot-twofold" finds nobody: "bot-two" runs on into "f", and "bot" is followed by "-". In
// "@@bot" the first sign fits no name, and the second counts because "@" is not a letter or digit.
TEST(Mentioned, FindsNamesAfterTheSignAsWordsInFirstMentionOrder) {
  const Names agents{"bot", "bot-two", "Reviewer", "Ölfilter", ""};
  const struct {
    const char* text;
    Names found;
  } kCases[] = {
      {"hey @bot", {"bot"}},
      {"@BOT, look", {"bot"}},
      {"(@Bot)", {"bot"}},
      {"@bot.", {"bot"}},
      {"mail me@bot please", {}},
      {"x9@bot", {}},
      {"é@bot", {}},
      {"@bot_x", {}},
      {"@bot-x", {}},
      {"@botty", {}},
      {"@bot-two please", {"bot-two"}},
      {"@bot-twofold", {}},
      {"@reviewer and @bot and @REVIEWER", {"Reviewer", "bot"}},
      {"@ölfilter!", {"Ölfilter"}},
      {"@ alone", {}},
      {"@", {}},
      {"no sign at all", {}},
      {"@@bot", {"bot"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mentioned(c.text, agents), c.found);
  }
}

// "code review" is tried first. In "@code reviewing" it runs on into "i", so the search falls back
// to "code", which a space ends.
TEST(Mentioned, TheLongerNameWinsWhereBothFit) {
  EXPECT_EQ(mentioned("@code review now", Names{"code", "code review"}), Names{"code review"});
  EXPECT_EQ(mentioned("@code reviewing", Names{"code", "code review"}), Names{"code"});
}

// "ééé" ties with "xyz" at three characters, although it takes more bytes, so the two keep their
// list order.
TEST(ByLength, OrdersByCharactersMostFirstKeepingTiesInListOrder) {
  EXPECT_EQ(by_length(Names{"ab", "ééé", "xyz", "a", "cd"}),
            (Names{"ééé", "xyz", "ab", "cd", "a"}));
}

}  // namespace
}  // namespace korvo_client::tolka::mention
