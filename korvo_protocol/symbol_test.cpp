#include "korvo_protocol/symbol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "korvo_protocol/frame.h"

namespace korvo_protocol::frame {
namespace {

// Texts on both sides of the in-place limit: empty, one byte, CJK, seven bytes, eight, long.
const std::vector<std::string> kSymbolTexts = {"",
                                               "a",
                                               "\u4e2d",
                                               "\u2764\uFE0Fa",
                                               "abcdefgh",
                                               "\U0001F468\u200D\U0001F4BB",
                                               std::string(40, 'x')};

TEST(Symbol, HoldsEveryTextWhetherInPlaceOrOnTheHeap) {
  for (const std::string& text : kSymbolTexts) {
    SCOPED_TRACE(text);
    const Symbol s = text;
    EXPECT_EQ(s.view(), text);
    EXPECT_EQ(s.size(), text.size());
    EXPECT_EQ(s.empty(), text.empty());
    EXPECT_EQ(s.in_place(), text.size() <= Symbol::kInline);
  }
}

// Every pair of forms: copies are deep, a moved-from symbol is empty, and assignment replaces
// the text whichever form each side had.
TEST(Symbol, CopiesMovesAndAssignmentsBetweenBothForms) {
  for (const std::string& from : kSymbolTexts) {
    for (const std::string& to : kSymbolTexts) {
      SCOPED_TRACE(from + " -> " + to);
      Symbol a = from;
      Symbol b = to;
      b = a;
      EXPECT_EQ(b, from);
      EXPECT_EQ(a, from);
      Symbol c = to;
      c = std::move(a);
      EXPECT_EQ(c, from);
      EXPECT_TRUE(a.empty());
      Symbol d(c);
      EXPECT_EQ(d, from);
      d = to;
      EXPECT_EQ(d, to);
      EXPECT_EQ(c, from);
    }
  }
}

TEST(Symbol, AssigningItsOwnTextKeepsIt) {
  for (const std::string& text : kSymbolTexts) {
    SCOPED_TRACE(text);
    Symbol s = text;
    const Symbol& same = s;
    s = same;
    EXPECT_EQ(s, text);
    s.assign(s.data(), s.size());
    EXPECT_EQ(s, text);
  }
}

// The decoder's load takes eight bytes but keeps only the text's own.
TEST(Symbol, ShortAssignmentKeepsOnlyTheTextsBytes) {
  const char padded[] = "\u4e2dXYZWV";  // three bytes of text, then bytes that must not show
  for (const std::string& before : kSymbolTexts) {
    Symbol s = before;
    s.assign_short(padded, 3);
    EXPECT_EQ(s, "\u4e2d");
    EXPECT_EQ(s, Symbol("\u4e2d"));
    s.assign_short(padded, 0);
    EXPECT_TRUE(s.empty());
  }
}

TEST(Symbol, ACellTakesTwentyBytes) { EXPECT_EQ(sizeof(CellData), 20u); }

}  // namespace
}  // namespace korvo_protocol::frame
