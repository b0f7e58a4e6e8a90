// testing/fake_dasko/live/live_model_test.cpp — the live daemon's pure parts: the pane layout
// tree, the composed screen a window reads its panes back from, and the diffs. The saved state
// is tested in live_state_test.cpp.
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/compose.h"
#include "testing/fake_dasko/live/frame_diff.h"
#include "testing/fake_dasko/live/pane_layout.h"
#include "testing/fake_dasko/test_support.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace frame = korvo_protocol::frame;
using korvo_client::Json;

// Rows go into the flat cell array at r * w + c, one byte to a cell, so the text must be ASCII and
// fit within w and h. A longer row would run on into the next one.
frame::FrameData screen_of(std::uint16_t w, std::uint16_t h, std::vector<std::string> rows,
                           std::optional<frame::Cursor> cursor = std::nullopt) {
  frame::FrameData f;
  f.width = w;
  f.height = h;
  // The product is taken as std::size_t, since two std::uint16_t values multiply as int, which
  // 65535 * 65535 overflows at 32 bits.
  f.cells.resize(std::size_t{w} * h);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      f.cells[r * w + c].symbol = rows[r].substr(c, 1);
  }
  f.cursor = cursor;
  f.cursor_visible = true;
  return f;
}

TEST(LivePaneLayout, SplitsRemovesAndPlacesInReadingOrder) {
  PaneLayout layout = PaneLayout::single("%1");
  ASSERT_TRUE(layout.split("%1", SplitAxis::Columns, "%2"));
  ASSERT_TRUE(layout.split("%2", SplitAxis::Rows, "%3"));
  ASSERT_TRUE(layout.split("%1", SplitAxis::Rows, "%0", /*new_first=*/true));
  EXPECT_FALSE(layout.split("%9", SplitAxis::Rows, "%8"));
  // The order is that of the tree, first half before second: %1 at the bottom left precedes %2 at
  // the top right.
  EXPECT_EQ(layout.panes(), (std::vector<std::string>{"%0", "%1", "%2", "%3"}));

  // 81 columns and 20 rows: the first half takes the smaller part of an odd size.
  const auto placed = layout.place(Box{10, 1, 81, 20});
  // 81 columns divide into 40 and 41, so the right half starts at 10 + 40 = 50. The 20 rows divide
  // evenly, so the lower boxes start at 1 + 10 = 11.
  const std::vector<PlacedPane> expected{{"%0", {10, 1, 40, 10}},
                                         {"%1", {10, 11, 40, 10}},
                                         {"%2", {50, 1, 41, 10}},
                                         {"%3", {50, 11, 41, 10}}};
  EXPECT_EQ(placed, expected);

  ASSERT_TRUE(layout.remove("%2"));
  // %3 takes over the whole right half and moves up to index 2, because %2 has left the list.
  EXPECT_EQ(layout.place(Box{10, 1, 81, 20})[2], (PlacedPane{"%3", {50, 1, 41, 20}}));
  EXPECT_FALSE(layout.remove("%2"));
  for (const char* pane : {"%3", "%0"}) ASSERT_TRUE(layout.remove(pane));
  EXPECT_FALSE(layout.remove("%1")) << "the last pane stays";
  EXPECT_EQ(layout, PaneLayout::single("%1"));
}

TEST(LivePaneLayout, KeepsBothHalvesShowableWhileTheAreaHasRoomForTwo) {
  PaneLayout layout = PaneLayout::single("%1");
  layout.split("%1", SplitAxis::Columns, "%2");
  // A box needs 3 columns: a border on each side and a cell.
  const struct {
    std::uint16_t width, first;
  } kCases[] = {{20, 10}, {7, 3}, {6, 3}, {5, 2}, {1, 0}};
  // Each first half is width / 2 rounded down: 7 gives 3 and 4. At 5 there is no room for two
  // boxes, yet the widths must still add up to the whole.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    const auto placed = layout.place(Box{0, 1, c.width, 5});
    EXPECT_EQ(placed[0].box.width, c.first);
    EXPECT_EQ(placed[0].box.width + placed[1].box.width, c.width);
  }
}

TEST(LivePaneLayout, ADividerIsFoundOnEitherBorderAndMovesWithinItsSplit) {
  // %1 on the left; %2 above %3 on the right.
  PaneLayout layout = PaneLayout::single("%1");
  layout.split("%1", SplitAxis::Columns, "%2");
  layout.split("%2", SplitAxis::Rows, "%3");
  const Box area{10, 1, 40, 20};  // %1 columns 10-29, the right half from column 30
  using Divider = PaneLayout::Divider;
  const struct {
    std::uint16_t column, row;
    // The expected divider holds the path from the root to its split (empty for the root, {1} for
    // its second half), the axis, the first half's size and the size of both halves.
    std::optional<Divider> divider;
  } kCases[] = {
      {29, 5, Divider{{}, SplitAxis::Columns, 20, 40}},
      {30, 5, Divider{{}, SplitAxis::Columns, 20, 40}},
      {40, 10, Divider{{1}, SplitAxis::Rows, 10, 20}},  // %2's bottom border
      {40, 11, Divider{{1}, SplitAxis::Rows, 10, 20}},  // %3's top border
      {20, 10, std::nullopt},
      {40, 5, std::nullopt},
      {60, 5, std::nullopt},
  };
  // The three misses are a cell inside %1 level with the right side's divider, one inside %2, and
  // column 60, past the area's last column, 49.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    EXPECT_EQ(layout.divider_at(area, c.column, c.row), c.divider);
  }
  EXPECT_TRUE(layout.resize_split({}, 12, 40));
  EXPECT_EQ(layout.place(area)[1].box.x, 22);
  // 39 of 40 would leave the right half one column. It keeps 3, so the first half gets 37 and the
  // right box starts at 10 + 37 = 47.
  EXPECT_TRUE(layout.resize_split({}, 39, 40)) << "kept to a box's least";
  EXPECT_EQ(layout.place(area)[1].box.x, 47);
  EXPECT_FALSE(layout.resize_split({0}, 5, 40)) << "%1 is no split";
  // The share holds when the area grows, and is saved with the layout.
  EXPECT_TRUE(layout.resize_split({}, 10, 40));
  // 10 of 40 is a quarter, and a quarter of 80 columns is 20.
  EXPECT_EQ(layout.place(Box{0, 1, 80, 20})[1].box.x, 20);
  EXPECT_EQ(PaneLayout::from_json(layout.to_json()), layout);
}

TEST(LivePaneLayout, SavedFormRoundTripsAndRefusesBrokenTrees) {
  PaneLayout layout = PaneLayout::single("%1");
  layout.split("%1", SplitAxis::Rows, "%2");
  EXPECT_EQ(PaneLayout::from_json(layout.to_json()), layout);
  // In turn: not an object, an empty id, an id that is no string, an unknown key, an unknown axis,
  // a missing half, and a share above 1.
  const char* kBroken[] = {
      R"([])",
      R"({"pane": ""})",
      R"({"pane": 3})",
      R"({"pane": "%1", "extra": 1})",
      R"({"split": "diagonal", "first": {"pane": "a"}, "second": {"pane": "b"}})",
      R"({"split": "rows", "first": {"pane": "a"}})",
      R"({"split": "rows", "first": {"pane": "a"}, "second": {"pane": "b"}, "share": 1.5})"};
  for (const char* text : kBroken) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(PaneLayout::from_json(Json::parse(text)));
  }
}

TEST(LiveCompose, DrawsEachPaneInItsBoxBesideTheBandWithTheFocusedCursor) {
  const frame::FrameData left = screen_of(4, 2, {"ab", "cd"}, frame::Cursor{1, 1});
  const frame::FrameData right = screen_of(3, 2, {"xyz"}, frame::Cursor{0, 0});
  ScreenPlan plan;
  plan.width = 16;
  plan.height = 6;
  plan.band = 3;
  // The plan holds pointers to the frames, so left and right must outlive compose(). The interiors
  // lie one cell in from each box: 4 x 2 at (4, 2) and 5 x 2 at (10, 2).
  plan.panes = {{Box{3, 1, 6, 4}, &left, false}, {Box{9, 1, 7, 4}, &right, true}};
  plan.status = "work";
  const frame::FrameData out = compose(plan);
  EXPECT_EQ(row_text(out, 0), "");
  EXPECT_EQ(row_text(out, 1), "   ┌────┐┌─────┐");
  EXPECT_EQ(row_text(out, 2), "   │ab  ││xyz  │");
  EXPECT_EQ(row_text(out, 3), "   │cd  ││     │");
  EXPECT_EQ(row_text(out, 4), "   └────┘└─────┘");
  EXPECT_EQ(row_text(out, 5), "work");
  // The right screen's cursor (0, 0) lands on its interior's corner. The left one's, which would
  // be at (5, 3), is ignored because that pane has no focus.
  EXPECT_EQ(out.cursor, (frame::Cursor{10, 2}));
  EXPECT_NE(out.cells[1 * 16 + 9].fg, out.cells[1 * 16 + 3].fg) << "the focused border stands out";
}

TEST(LiveCompose, CutsWideScreensAndHidesACursorOutsideTheBox) {
  const frame::FrameData wide = screen_of(10, 5, {"0123456789"}, frame::Cursor{8, 0});
  ScreenPlan plan;
  plan.width = 6;
  plan.height = 5;
  plan.panes = {{Box{0, 1, 6, 3}, &wide, true}};
  plan.zoomed = true;
  const frame::FrameData out = compose(plan);
  EXPECT_EQ(row_text(out, 2), "│0123│");
  // Column 8 lies beyond the 4 interior columns, so the cursor is parked in the interior's top
  // left cell and switched off.
  EXPECT_EQ(out.cursor, (frame::Cursor{1, 2}));
  EXPECT_FALSE(out.cursor_visible);
  EXPECT_EQ(std::string_view(out.cells[1 * 6 + 3].symbol), kZoomMarker);
}

TEST(LiveCompose, PaneAreaLeavesTheTopAndStatusRowsAndTheBand) {
  EXPECT_EQ(pane_area(100, 40, 32), (Box{32, 1, 68, 38}));
  // 34 - 32 leaves 2 columns and 4 - 2 leaves 2 rows, both below the 3 a box needs, so the size
  // becomes 0 rather than 2.
  EXPECT_EQ(pane_area(34, 40, 32).width, 0);
  EXPECT_EQ(pane_area(100, 4, 0).height, 0);
  EXPECT_EQ(pane_interior(Box{5, 1, 10, 6}), (Box{6, 2, 8, 4}));
  EXPECT_EQ(pane_interior(Box{5, 1, 2, 6}).width, 0);
}

TEST(LiveFrameDiff, GroupsChangedCellsOfOneStyleAcrossRows) {
  frame::FrameData before = screen_of(4, 2, {"abcd", "efgh"});
  frame::FrameData after = before;
  after.cells[3].symbol = "X";  // last cell of row 0 ...
  after.cells[4].symbol = "Y";  // ... and first of row 1: one run
  after.cells[6].symbol = "Z";
  after.cells[6].fg = 5;  // a style of its own
  after.cells[7].symbol = "W";
  const frame::FrameDiff diff = diff_runs(before, after);
  // Cell 5 is unchanged and ends the first run. Cells 6 and 7 adjoin but differ in fg, so they
  // make two runs.
  ASSERT_EQ(diff.runs.size(), 3u);
  EXPECT_EQ(diff.runs[0].start, 3u);
  EXPECT_EQ(diff.runs[0].symbols, (std::vector<frame::Symbol>{"X", "Y"}));
  EXPECT_EQ(diff.runs[1].start, 6u);
  EXPECT_EQ(diff.runs[1].fg, 5u);
  EXPECT_EQ(diff.runs[2].start, 7u);
  ASSERT_TRUE(before.apply_diff(diff));
  EXPECT_EQ(before, after) << "the diff brings the old screen up to date";
}

TEST(LiveFrameDiff, ACursorMoveAloneIsAChange) {
  const frame::FrameData before = screen_of(3, 1, {"abc"}, frame::Cursor{0, 0});
  frame::FrameData after = before;
  // Neither diff here has changed cells, so the old frame is passed in as well to tell whether the
  // cursor moved.
  EXPECT_FALSE(changes_anything(diff_runs(before, after), before));
  after.cursor = frame::Cursor{2, 0};
  EXPECT_TRUE(changes_anything(diff_runs(before, after), before));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
