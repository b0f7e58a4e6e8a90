/*
 * Checks clamping, reading order, trimming, pane columns and wide characters on small hand-built
 * screens.
 */
#include "korvo/gui/text_input/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

using korvo_protocol::frame::FrameData;

// A screen from rows of single-byte symbols; '_' stands for an empty cell.
FrameData screen(const std::vector<std::string>& rows) {
  // The width comes from the first row, so the rows must be equally long or later cells land in
  // the wrong columns.
  FrameData frame;
  frame.height = static_cast<std::uint16_t>(rows.size());
  frame.width = static_cast<std::uint16_t>(rows.empty() ? 0 : rows[0].size());
  for (const auto& row : rows) {
    for (char c : row) frame.cells.push_back({c == '_' ? "" : std::string(1, c)});
  }
  return frame;
}

TEST(PaneSelection, StaysInsideThePaneItStartedIn) {
  const GridRect pane{2, 1, 5, 3};
  // Column 0 rises to 2 and row 9 drops to 3, the nearest cell of the pane.
  Selection s = Selection::start(0, 9, pane);
  EXPECT_EQ(s.anchor, (GridCell{2, 3}));
  EXPECT_TRUE(s.extend(40, 0));
  EXPECT_EQ(s.head, (GridCell{5, 1}));
  EXPECT_FALSE(s.extend(41, 0));  // still the same clamped cell
  Selection free = Selection::start(30, 30, std::nullopt);
  EXPECT_EQ(free.anchor, (GridCell{30, 30}));
}

TEST(PaneSelection, TextInReadingOrderWithTrailingBlanksTrimmed) {
  const FrameData frame = screen({"ab  cd  ", "        ", "x  y____"});
  Selection forward = Selection::start(1, 0, std::nullopt);
  // Row 0 is read from column 1 to the edge, row 1 is blank, and row 2 stops at column 4, whose
  // empty cell becomes a space and is trimmed.
  forward.extend(4, 2);
  EXPECT_EQ(forward.text(frame), "b  cd\n\nx  y");
  Selection backward = Selection::start(4, 2, std::nullopt);
  backward.extend(1, 0);
  EXPECT_EQ(backward.text(frame), forward.text(frame));
  // Past the bottom of a shorter screen the last row is the screen's.
  Selection tall = Selection::start(0, 1, std::nullopt);
  tall.extend(7, 40);
  EXPECT_EQ(tall.text(frame), "\nx  y");
  EXPECT_EQ(Selection::start(0, 0, std::nullopt).text(FrameData{}), "");
}

TEST(PaneSelection, BoundedRowsUseThePaneColumns) {
  const FrameData frame = screen({"|abc|def", "|ghi|jkl"});
  Selection s = Selection::start(2, 0, GridRect{1, 0, 3, 1});
  // The head is clamped from (7, 1) to (3, 1). Row 0 then gives columns 2 to 3 and row 1 gives
  // columns 1 to 3, leaving out the borders and the neighbour.
  s.extend(7, 1);
  EXPECT_EQ(s.text(frame), "bc\nghi");
}

TEST(PaneSelection, AWideCharacterCountsOnceAndItsEmptyHalfAsASpace) {
  FrameData frame;
  frame.width = 4;
  frame.height = 1;
  frame.cells = {{"漢"}, {""}, {"x"}, {""}};
  Selection s = Selection::start(0, 0, std::nullopt);
  s.extend(3, 0);
  // The four cells read as the character, a space, "x" and a space; only the final space is
  // trimmed.
  EXPECT_EQ(s.text(frame), "漢 x");
  s.extend(0, 0);
  EXPECT_EQ(s.text(frame), "漢");
}

}  // namespace
}  // namespace korvo::gui::text_input
