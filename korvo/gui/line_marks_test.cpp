/*
 * Checks the row flags of line_range_has_mark at the edges where a comparison could slip by one.
 * Most tests fill a table of cases and hand it to check_rows, which runs them against one shared
 * list of rows; the last calls the function directly. Row and line numbers in the tables are
 * 1-based, while the bounds s and e they probe are one lower.
 */
#include "korvo/gui/line_marks.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo::gui {
namespace {

// Three rows with gaps between them: lines 1, 4–6 and 10–12.
constexpr LineSpan kRows[] = {{1, 1}, {4, 6}, {10, 12}};

struct RowCase {
  const char* name;
  std::size_t row;
  // Must be sorted by end without overlaps, since the lookup is a binary search.
  std::vector<LineSpan> changed;
  // Must ascend, for the same reason.
  std::vector<std::uint64_t> marks;
  // Flags a case leaves out are expected to be false.
  RowMarks flags;
};

void check_rows(std::span<const LineSpan> rows, std::span<const RowCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RowMarks got = line_range_has_mark(rows, c.row, c.changed, c.marks);
    // Compared one by one, so that a failure shows which flag is wrong.
    EXPECT_EQ(got.changed, c.flags.changed);
    EXPECT_EQ(got.mark_before, c.flags.mark_before);
    EXPECT_EQ(got.mark_inside, c.flags.mark_inside);
    EXPECT_EQ(got.mark_after, c.flags.mark_after);
  }
}

TEST(LineRangeHasMark, ChangedWhenTheFirstRangeEndingPastTheRowStartsWithinIt) {
  // The middle row: s = 3, e = 5.
  const RowCase kCases[] = {
      {"ends at s", 1, {{2, 3}}, {}, {}},
      {"ends just past s", 1, {{2, 4}}, {}, {.changed = true}},
      {"starts at e", 1, {{5, 9}}, {}, {.changed = true}},
      {"starts past e", 1, {{6, 9}}, {}, {}},
      {"one before, one after", 1, {{0, 2}, {6, 8}}, {}, {}},
      {"found among others", 1, {{0, 2}, {4, 4}, {6, 8}, {20, 30}}, {}, {.changed = true}},
      {"none", 1, {}, {}, {}},
  };
  // In "found among others", {0, 2} is skipped because 2 ≤ s, then {4, 4} is the first to end past
  // 3 and starts by 5.
  check_rows(kRows, kCases);
}

TEST(LineRangeHasMark, MarksBeforeAndInsideCountFromThePreviousRowsEnd) {
  // The middle row: p = 1, s = 3, e = 5.
  const RowCase kCases[] = {
      {"before the previous row's end", 1, {}, {0}, {}},
      {"at the previous row's end", 1, {}, {1}, {.mark_before = true}},
      {"at s", 1, {}, {3}, {.mark_before = true}},
      {"just past s", 1, {}, {4}, {.mark_inside = true}},
      {"at e", 1, {}, {5}, {.mark_inside = true}},
      {"past e, not the last row", 1, {}, {6, 40}, {}},
      {"before and inside", 1, {}, {0, 2, 4, 9}, {.mark_before = true, .mark_inside = true}},
      {"first row, at 0", 0, {}, {0}, {.mark_before = true}},
      {"first row, past its only line", 0, {}, {1}, {}},
  };
  // In "before and inside", 0 lies below p, 2 falls in 1–3, 4 falls in 4–5, and 9 is dropped
  // because a later row exists.
  check_rows(kRows, kCases);
}

TEST(LineRangeHasMark, OnlyTheLastRowSeesMarksAfterIt) {
  // The last row: p = 6, s = 9, e = 11.
  const RowCase kCases[] = {
      {"after", 2, {}, {12}, {.mark_after = true}},
      {"far after", 2, {}, {1000}, {.mark_after = true}},
      {"at e", 2, {}, {11}, {.mark_inside = true}},
      {"before", 2, {}, {6}, {.mark_before = true}},
      {"before the previous row's end", 2, {}, {5}, {}},
      {"all three",
       2,
       {},
       {6, 10, 40},
       {.mark_before = true, .mark_inside = true, .mark_after = true}},
      {"no marks", 2, {{11, 11}}, {}, {.changed = true}},
  };
  // In "all three", 6 falls in 6–9, 10 in 10–11 and 40 past 11.
  check_rows(kRows, kCases);
}

TEST(LineRangeHasMark, AStartOfZeroIsLineZeroNotAWrap) {
  // Lines 0–3: s = 0, e = 2. Were 0 − 1 to wrap, every mark would read as "before".
  const std::vector<LineSpan> rows = {{0, 3}};
  const RowCase kCases[] = {
      {"inside", 0, {}, {2}, {.mark_inside = true}},
      {"at 0", 0, {}, {0}, {.mark_before = true}},
      {"after the only row", 0, {}, {3}, {.mark_after = true}},
      {"changed", 0, {{1, 1}}, {}, {.changed = true}},
  };
  check_rows(rows, kCases);

  const std::vector<LineSpan> empty_row = {{0, 0}};
  const RowCase kEmpty[] = {
      {"empty row",
       0,
       {{0, 1}},
       {0, 1},
       {.changed = true, .mark_before = true, .mark_after = true}},
  };
  // Here s = e = 0, so the inside range 1–0 holds nothing: mark 0 counts as before and mark 1 as
  // after.
  check_rows(empty_row, kEmpty);
}

TEST(LineRangeHasMark, AnIndexPastTheLastRowHasNoFlags) {
  // Wide enough to touch a real row, so empty flags can come only from the index check.
  const std::vector<LineSpan> everything = {{0, 100}};
  const std::vector<std::uint64_t> marks = {0, 5, 11, 50};
  EXPECT_EQ(line_range_has_mark(kRows, 3, everything, marks), RowMarks{});
  EXPECT_EQ(line_range_has_mark(kRows, 99, everything, marks), RowMarks{});
  // With no rows even index 0 is past the end, and the function returns before reading a row.
  EXPECT_EQ(line_range_has_mark({}, 0, everything, marks), RowMarks{});
}

}  // namespace
}  // namespace korvo::gui
