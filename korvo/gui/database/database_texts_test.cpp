// korvo/gui/database/database_texts_test.cpp — the grid's column widths, the pager's label, the
// size tile's text and the subtitle.
#include "korvo/gui/database/database_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::database {
namespace {

using korvo_db::browse::Cell;
using korvo_db::browse::RowPage;

// The text is ASCII, so its length in bytes equals the characters that column_widths counts.
Cell text_cell(std::size_t chars) { return Cell{Cell::Text{std::string(chars, 'x'), false}}; }

ColumnWidth fixed(float w) { return {.flexible = false, .width = w}; }
// Equality compares width as well, so a flexible column must come back with width 0 and not with
// its measured pixels.
constexpr ColumnWidth kFlexible{.flexible = true, .width = 0};

TEST(ColumnWidths, TheLastWidestIsFlexibleAndTheOthersStayWithin64And240) {
  // Each expected width follows from characters × 7.5 + 20. Eight characters give 80, six give 65,
  // and thirty give 245, which the limit cuts to 240. In the case on cells' lines, "NULL" gives
  // 50, raised to 64; six two-byte letters count as six and give 65; "<3 bytes>" gives 87.5. Where
  // both columns hold 300 characters, the later one becomes flexible and the earlier is cut to
  // 240.
  const struct {
    const char* name;
    RowPage page;
    std::vector<ColumnWidth> widths;
  } kCases[] = {
      {"no columns", RowPage{}, {}},
      {"one column is flexible", RowPage{.columns = {"a"}, .rows = {}}, {kFlexible}},
      {"two equal largest: the later one",
       RowPage{.columns = {"abcdefgh", "stuvwxyz"}, .rows = {}},
       {fixed(80), kFlexible}},
      {"5 characters or fewer, 6, 30 and more",
       RowPage{.columns = {"ab", "abcde", "abcdef", "c30", "c31", "widest"},
               .rows = {{text_cell(1), text_cell(5), text_cell(6), text_cell(30), text_cell(31),
                         text_cell(200)}}},
       {fixed(64), fixed(64), fixed(65), fixed(240), fixed(240), kFlexible}},
      {"a 300-character column that is not the widest",
       RowPage{.columns = {"long", "longer"}, .rows = {{text_cell(300), text_cell(300)}}},
       {fixed(240), kFlexible}},
      {"cells count by their lines, in characters",
       RowPage{.columns = {"n", "s", "b", "z"},
               .rows = {{Cell{Cell::Null{}},
                         Cell{Cell::Text{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", false}},
                         Cell{Cell::Blob{3}}, Cell{Cell::Text{std::string(40, 'z'), false}}}}},
       {fixed(64), fixed(65), fixed(87.5f), kFlexible}},
      {"a short row adds nothing to the missing columns",
       RowPage{.columns = {"abcdefgh", "a"}, .rows = {{text_cell(1)}, {}}},
       {kFlexible, fixed(64)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Exact comparison of floats works here because multiples of 7.5 this small have no rounding
    // error.
    EXPECT_EQ(column_widths(c.page), c.widths);
  }
}

TEST(DatabaseTexts, RangeLabelsSizesAndSubtitles) {
  EXPECT_EQ(row_range_label(0, 0, 0), "empty");
  // An offset past the end still names the row it asked for, counted from one: 150 becomes 151.
  EXPECT_EQ(row_range_label(150, 0, 120), "no rows from 151 \u00b7 120 in all");
  EXPECT_EQ(row_range_label(0, 50, 120), "rows 1\u201350 of 120");
  EXPECT_EQ(row_range_label(100, 20, 120), "rows 101\u2013120 of 120");

  // The sizes sit on both sides of each unit's limit. One byte below 1 MB rounds to "1024.0 KB",
  // since the unit is chosen before rounding, and 5 << 40 bytes stay in MB because there is no
  // larger unit.
  const struct {
    std::uint64_t bytes;
    const char* text;
  } kSizes[] = {{0, "0 B"},
                {1023, "1023 B"},
                {1024, "1.0 KB"},
                {1'048'575, "1024.0 KB"},
                {1'048'576, "1.0 MB"},
                {5ull << 40, "5242880.0 MB"}};
  for (const auto& c : kSizes) EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;

  EXPECT_EQ(subtitle("~/.config/korvo/korvo.db", false, true),
            "~/.config/korvo/korvo.db \u00b7 read-only");
  // Both flags are set, and the sample wording wins.
  EXPECT_EQ(subtitle("/tmp/korvo.db", true, true),
            "/tmp/korvo.db \u00b7 read-only \u00b7 sample rows");
  EXPECT_EQ(subtitle("/tmp/korvo.db", false, false),
            "korvo.db could not be opened, so this run keeps its state in memory only");
}

}  // namespace
}  // namespace korvo::gui::database
