/*
 * Checks how a diff changes a stored frame and how coded colours are read. The ApplyDiff tests
 * start from the same six-cell frame, build a diff that fits it, spoil or extend one aspect, and
 * compare the result with what was there before. Refusals are checked for their exact error, and
 * where a whole copy is kept, for leaving cells and cursor alone. The colour tests are tables of
 * inputs and expected values around the borders between kinds and index ranges.
 */
#include "korvo_protocol/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korvo_protocol::frame {
namespace {

// A 3x2 screen "abc" / "def" with a visible cursor at (1, 1) and one link.
FrameData small_frame() {
  FrameData frame;
  frame.width = 3;
  frame.height = 2;
  // Every cell starts with style 0, so a nonzero style in a test's run shows exactly which cells
  // were written.
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) frame.cells.push_back({s, 0, 0, 0});
  frame.hyperlinks = {{0, 2, "https://example.com"}};
  frame.cursor = Cursor{1, 1};
  frame.cursor_visible = true;
  return frame;
}

// Size and cursor are taken from the frame, so the runs alone decide whether the diff is accepted,
// unless a test changes another field afterwards.
FrameDiff diff_for(const FrameData& frame, std::vector<DiffRun> runs) {
  return FrameDiff{frame.width, frame.height, std::move(runs), frame.cursor, frame.cursor_visible};
}

// Joins all cells in index order with no break between rows: the untouched small frame gives
// "abcdef".
std::string row_text(const FrameData& frame) {
  std::string text;
  for (const CellData& cell : frame.cells) text += cell.symbol.empty() ? " " : cell.symbol;
  return text;
}

// The run itself would fit, so the size is the only ground for refusal, and the cleared cursor
// would show if it were copied too early.
TEST(ApplyDiff, SizeMismatchLeavesFrameAndCursorUntouched) {
  const FrameData before = small_frame();
  FrameData frame = before;
  FrameDiff diff = diff_for(frame, {{0, 1, 2, 3, {"x"}}});
  diff.height = 1;
  diff.cursor.reset();
  diff.cursor_visible = false;

  const auto result = frame.apply_diff(diff);
  ASSERT_FALSE(result.has_value());
  // The diff's width and height come first, then the frame's: 3x1 against 3x2.
  EXPECT_EQ(result.error(), DiffError(SizeMismatch{3, 1, 3, 2}));
  EXPECT_EQ(frame, before);

  // With the height right again, only the width differs, so each dimension is seen to be checked
  // by itself.
  diff.height = 2;
  diff.width = 4;
  EXPECT_EQ(frame.apply_diff(diff).error(), DiffError(SizeMismatch{4, 2, 3, 2}));
  EXPECT_EQ(frame, before);
}

TEST(ApplyDiff, RunPastTheEndRejectsTheWholeDiff) {
  const FrameData before = small_frame();
  FrameData frame = before;
  FrameDiff diff = diff_for(frame, {{0, 7, 7, 0, {"x"}}, {5, 7, 7, 0, {"y", "z"}}});
  diff.cursor.reset();

  const auto result = frame.apply_diff(diff);
  ASSERT_FALSE(result.has_value());
  // The second run covers cells 5 and 6 of a frame whose last cell is 5: 5 + 2 = 7 is more than 6.
  // The error names that run's start and its symbol count.
  EXPECT_EQ(result.error(), DiffError(RunOutOfRange{5, 2}));
  EXPECT_EQ(frame, before);  // the valid first run and the cursor were not applied either
}

TEST(ApplyDiff, ChecksEachRunAgainstTheCellsHeld) {
  // In 32 bits kMax + 1 wraps to 0 and would pass as a run at the start of the frame; in 64 bits
  // it is 4294967296, far above 6.
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  const struct {
    const char* what;
    std::uint32_t start;
    std::size_t count;
    // True exactly when start + count <= 6, the number of cells. This holds for empty runs too:
    // start 6 is accepted and 7 refused.
    bool ok;
  } kCases[] = {
      {"ends exactly at the last cell", 4, 2, true},
      {"covers every cell", 0, 6, true},
      {"one past the end", 0, 7, false},
      {"empty run at the end", 6, 0, true},
      {"empty run past the end", 7, 0, false},
      {"sum wraps in 32 bits", kMax, 1, false},
      {"start far beyond", kMax, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FrameData frame = small_frame();
    const auto result = frame.apply_diff(
        diff_for(frame, {{c.start, 1, 2, 3, std::vector<Symbol>(c.count, "x")}}));
    EXPECT_EQ(result.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(result.error(), DiffError(RunOutOfRange{c.start, c.count}));
    }
  }
}

// Start 6 is one past the last cell, a position that may be formed but not written to. The style
// of 9s would show up in a cell if the loop ran even once.
TEST(ApplyDiff, EmptyRunAtTheEndChangesNoCell) {
  FrameData frame = small_frame();
  const std::vector<CellData> cells = frame.cells;
  ASSERT_TRUE(frame.apply_diff(diff_for(frame, {{6, 9, 9, 9, {}}})).has_value());
  EXPECT_EQ(frame.cells, cells);
}

TEST(ApplyDiff, ComparesRunsWithHeldCellsNotWithTheSize) {
  FrameData frame = small_frame();
  // With four cells held, a run of one symbol at 3 ends at 4 and fits, while one at 4 is refused
  // although a full 3x2 frame would have room for it.
  frame.cells.resize(4);  // fewer than width x height
  EXPECT_TRUE(frame.apply_diff(diff_for(frame, {{3, 0, 0, 0, {"x"}}})).has_value());
  EXPECT_EQ(frame.apply_diff(diff_for(frame, {{4, 0, 0, 0, {"x"}}})).error(),
            DiffError(RunOutOfRange{4, 1}));
}

// An empty symbol in a run still takes up a cell: it replaces "c" with a blank that carries the
// run's style. Cells 0 and 3 show that nothing spills over on either side.
TEST(ApplyDiff, WritesSymbolAndStyleToEveryCellOfARun) {
  FrameData frame = small_frame();
  ASSERT_TRUE(
      frame.apply_diff(diff_for(frame, {{1, 0x01000007, 0x02123456, kModReverse, {"\u4E2D", ""}}}))
          .has_value());
  EXPECT_EQ(frame.cells[0], (CellData{"a", 0, 0, 0}));
  EXPECT_EQ(frame.cells[1], (CellData{"\u4E2D", 0x01000007, 0x02123456, kModReverse}));
  EXPECT_EQ(frame.cells[2], (CellData{"", 0x01000007, 0x02123456, kModReverse}));
  EXPECT_EQ(frame.cells[3], (CellData{"d", 0, 0, 0}));
}

// Runs are applied in the order they are listed. The first writes "pqr" to cells 0-2, then the
// second replaces cells 1 and 2 in both symbol and style, and only "p" keeps style 1.
TEST(ApplyDiff, LaterRunWinsWhereRunsOverlap) {
  FrameData frame = small_frame();
  ASSERT_TRUE(
      frame.apply_diff(diff_for(frame, {{0, 1, 1, 1, {"p", "q", "r"}}, {1, 2, 2, 2, {"X", "Y"}}}))
          .has_value());
  EXPECT_EQ(row_text(frame), "pXYdef");
  EXPECT_EQ(frame.cells[0].fg, 1u);
  EXPECT_EQ(frame.cells[1], (CellData{"X", 2, 2, 2}));
  EXPECT_EQ(frame.cells[2], (CellData{"Y", 2, 2, 2}));
}

TEST(ApplyDiff, RunFromTheLastColumnContinuesOnTheNextRow) {
  FrameData frame = small_frame();
  ASSERT_TRUE(frame.apply_diff(diff_for(frame, {{2, 0, 0, 0, {"X", "Y"}}})).has_value());
  EXPECT_EQ(frame.cells[0 * 3 + 2].symbol, "X");  // column 2, row 0
  EXPECT_EQ(frame.cells[1 * 3 + 0].symbol, "Y");  // column 0, row 1
  EXPECT_EQ(row_text(frame), "abXYef");
}

// The cursor and its visible flag are copied separately, so a frame may hold no cursor while the
// flag is true, or a position while it is false.
TEST(ApplyDiff, CopiesTheCursorIncludingItsAbsence) {
  FrameData frame = small_frame();
  FrameDiff diff = diff_for(frame, {});
  diff.cursor.reset();
  diff.cursor_visible = true;
  ASSERT_TRUE(frame.apply_diff(diff).has_value());
  EXPECT_FALSE(frame.cursor.has_value());

  diff.cursor = Cursor{2, 0};
  ASSERT_TRUE(frame.apply_diff(diff).has_value());
  EXPECT_EQ(frame.cursor, (Cursor{2, 0}));
  EXPECT_TRUE(frame.cursor_visible);

  diff.cursor_visible = false;
  ASSERT_TRUE(frame.apply_diff(diff).has_value());
  EXPECT_EQ(frame.cursor, (Cursor{2, 0}));
  EXPECT_FALSE(frame.cursor_visible);
}

TEST(ApplyDiff, NeverChangesSizeOrHyperlinks) {
  FrameData with_links = small_frame();
  FrameData without_links = small_frame();
  without_links.hyperlinks.clear();  // as decoded from a peer of version 18 or lower
  // Goes through pointers so that the diff is applied to the two frames themselves and not to
  // copies.
  for (FrameData* frame : {&with_links, &without_links}) {
    const std::vector<FrameHyperlink> links = frame->hyperlinks;
    ASSERT_TRUE(frame->apply_diff(diff_for(*frame, {{0, 0, 0, 0, {"x", "y"}}})).has_value());
    EXPECT_EQ(frame->hyperlinks, links);
    EXPECT_EQ(frame->width, 3);
    EXPECT_EQ(frame->height, 2);
    EXPECT_EQ(frame->cells.size(), 6u);
  }
}

// The top byte picks the kind. The last two rows show that 0x80 and 0xFF are read as true colour
// just like 0x02, since only 0 and 1 have a meaning of their own.
TEST(DecodeColor, SplitsKindFromValue) {
  const struct {
    std::uint32_t coded;
    Color color;
  } kCases[] = {
      {0x00000000, DefaultColor{}},
      {0x00FFFFFF, DefaultColor{}},  // kind 0 ignores the low bits
      {0x00123456, DefaultColor{}},
      {0x01000010, PaletteColor{16}},
      {0x010000E8, PaletteColor{232}},
      {0x01FFFF05, PaletteColor{5}},  // only bits 0-7 are the index
      {0x02123456, Rgb{0x12, 0x34, 0x56}},
      {0xFF000000, Rgb{0, 0, 0}},
      {0x80FFFFFF, Rgb{255, 255, 255}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.coded);
    EXPECT_EQ(decode_color(c.coded), c.color);
  }
}

// Index 16 + 36 + 12 + 3 = 67 is cube position 51, whose base-6 digits 1, 2, 3 select levels 95,
// 135 and 175. The other rows take the ends of each range; the last grey is 8 + 10 * 23 = 238.
TEST(PaletteRgb, CubeAndGreyRamp) {
  const struct {
    int index;
    std::optional<Rgb> rgb;
  } kCases[] = {
      {0, std::nullopt},     {15, std::nullopt},  // theme colours
      {16, Rgb{0, 0, 0}},    {16 + 36 * 1 + 6 * 2 + 3, Rgb{95, 135, 175}},
      {196, Rgb{255, 0, 0}}, {231, Rgb{255, 255, 255}},
      {232, Rgb{8, 8, 8}},   {255, Rgb{238, 238, 238}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(palette_rgb(static_cast<std::uint8_t>(c.index)), c.rgb);
  }
}

}  // namespace
}  // namespace korvo_protocol::frame
