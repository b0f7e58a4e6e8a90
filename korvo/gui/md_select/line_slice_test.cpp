/*
 * Runs a table of selections through `line_slice`, each with its two points in both orders, and
 * then checks that the result points into the caller's text.
 */
#include "korvo/gui/md_select/line_slice.h"

#include <gtest/gtest.h>

namespace korvo::gui::md_select {
namespace {

constexpr std::uint64_t kPast = 1000;  // an offset beyond every line below

TEST(LineSlice, CutsEachLineOfTheSelectionWhicheverPointCameFirst) {
  // In the é rows the letter takes two bytes: in "aé" characters start at 0 and 1 and the text
  // ends at 3, so a cut at 2 falls inside the letter.
  const struct {
    const char* name;
    SelectionPoint start, end;  // in text order; each case also runs with the two swapped
    std::uint64_t row, line;
    std::string_view text;
    std::optional<std::string_view> part;
  } kCases[] = {
      {"inside one line", {0, 0, 2}, {0, 0, 5}, 0, 0, "abcdefg", "cde"},
      {"start line to its end", {0, 1, 2}, {2, 0, 1}, 0, 1, "abcd", "cd"},
      {"end line from its start", {0, 1, 2}, {2, 0, 1}, 2, 0, "abcd", "a"},
      {"a line in between", {0, 1, 2}, {2, 0, 1}, 1, 3, "whole", "whole"},
      {"a line before the start", {0, 1, 2}, {2, 0, 1}, 0, 0, "abcd", std::nullopt},
      {"a line after the end", {0, 1, 2}, {2, 0, 1}, 2, 1, "abcd", std::nullopt},
      {"start offset past the line", {0, 0, kPast}, {1, 0, 1}, 0, 0, "abc", std::nullopt},
      {"end offset past the line", {0, 0, 1}, {0, 0, kPast}, 0, 0, "abc", "bc"},
      {"an empty line", {0, 0, 0}, {2, 0, 0}, 1, 0, "", std::nullopt},
      {"equal points", {0, 0, 2}, {0, 0, 2}, 0, 0, "abcd", std::nullopt},
      {"end inside é", {0, 0, 0}, {0, 0, 2}, 0, 0, "aé", std::nullopt},
      {"start inside é", {0, 0, 2}, {0, 0, 3}, 0, 0, "aé", std::nullopt},
      {"around é", {0, 0, 1}, {0, 0, 3}, 0, 0, "aéb", "é"},
  };
  for (const auto& c : kCases) {
    // Both expectations below are shared by the whole table, so the trace is what tells a failing
    // case apart.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line_slice({c.start, c.end}, c.row, c.line, c.text), c.part);
    EXPECT_EQ(line_slice({c.end, c.start}, c.row, c.line, c.text), c.part);
  }
}

TEST(LineSlice, ReturnsAViewIntoTheLine) {
  const std::string_view text = "hello";
  const auto part = line_slice({{0, 0, 1}, {0, 0, 3}}, 0, 0, text);
  ASSERT_TRUE(part);
  // Compares addresses, because comparing the characters would also pass for a copy.
  EXPECT_EQ(part->data(), text.data() + 1);
}

}  // namespace
}  // namespace korvo::gui::md_select
