/*
 * Checks the pure answer functions with tables that pair typed bytes with the expected result.
 * Each table test walks its rows in a loop and compares whole values through the defaulted
 * operator==, so an accepted and a refused answer go through the same check. A refusal is written
 * as nullopt. The scalar counts are single checks because their inputs are built or annotated by
 * hand.
 */
#include "korvo/gui/dialog_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo::gui {
namespace {

TEST(TrimAnswer, CutsUnicodeWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string_view typed, answer;
  } kCases[] = {
      {"  build \t\r\n", "build"},
      {"\u00A0\u2003name\u3000", "name"},                    // no-break, em and ideographic spaces
      {"\u2000\u200Aa b\u2009", "a b"},                      // blanks inside stay
      {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not White_Space
      {"\xFF ", "\xFF"},                                     // an invalid byte is text
      {" \u0085\u2028 ", ""},
      {"", ""},
  };
  for (const auto& c : kCases) {
    // An EXPECT failure doesn't end the loop, so the trace is what tells which row failed.
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(trim_answer(c.typed), c.answer);
  }
}

TEST(ScalarCount, CountsCharactersNotBytes) {
  std::string forty_e_acute;
  for (int i = 0; i < 40; ++i) forty_e_acute += "\u00E9";
  // Each U+00E9 takes two bytes in UTF-8, so 40 of them make 80; this proves the input can tell a
  // byte count from a character count.
  ASSERT_EQ(forty_e_acute.size(), 80u);
  EXPECT_EQ(scalar_count(forty_e_acute), 40u);
  EXPECT_EQ(scalar_count("a\U0001F600b\u4E2Dc"), 5u);  // 1 + 4 + 1 + 3 + 1 bytes
  EXPECT_EQ(scalar_count("e\u0301"), 2u);              // a combining mark is its own scalar
  EXPECT_EQ(scalar_count(""), 0u);
  EXPECT_EQ(scalar_count("\xFF\xFE"), 2u);
}

TEST(ParseTabDestination, TakesOneToTheLargestTabNumber) {
  const struct {
    std::string_view typed;
    std::optional<TabDestination> to;
  } kCases[] = {
      {"", TabDestination{}},  // a new tab
      {"3", TabDestination{3}},
      {"+3", TabDestination{3}},
      {"007", TabDestination{7}},
      {"65535", TabDestination{65535}},
      {"0", std::nullopt},
      {"+0", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"++3", std::nullopt},
      {"abc", std::nullopt},
      {"3a", std::nullopt},
      {"3 ", std::nullopt},  // the caller trims first
      {"65536", std::nullopt},
      {"70000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    // An empty answer gives an engaged optional whose `tab` is empty, which is not equal to
    // nullopt: "new tab" and "refused" stay apart here.
    EXPECT_EQ(parse_tab_destination(c.typed), c.to);
  }
}

// A bad line refuses the whole answer, while a bad column falls back to 1. For "3::9" the text
// after the first colon is ":9", cut at its own first colon to "", so the column is 1 and the 9 is
// never read.
TEST(ParseLineColumn, ReadsTheLineAndAnOptionalColumn) {
  const struct {
    std::string_view typed;
    std::optional<LineColumn> at;
  } kCases[] = {
      {"12", LineColumn{12, 1}},   {"12:5", LineColumn{12, 5}},
      {"7 : 2", LineColumn{7, 2}}, {"\u00A0+7\t:\u3000+2 ", LineColumn{7, 2}},
      {"3:", LineColumn{3, 1}},    {"3:x", LineColumn{3, 1}},
      {"3:-2", LineColumn{3, 1}},  {"3:18446744073709551616", LineColumn{3, 1}},
      {"3:0", LineColumn{3, 0}},   {"3:4:9", LineColumn{3, 4}},
      {"3::9", LineColumn{3, 1}},  {"18446744073709551615", LineColumn{18446744073709551615u, 1}},
      {"0", std::nullopt},         {"0:5", std::nullopt},
      {":5", std::nullopt},        {"", std::nullopt},
      {"x", std::nullopt},         {"-3", std::nullopt},
      {"1 2", std::nullopt},       {"18446744073709551616", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(parse_line_column(c.typed), c.at);
  }
}

}  // namespace
}  // namespace korvo::gui
