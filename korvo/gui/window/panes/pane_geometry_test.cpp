/*
 * Checks the pane geometry against numbers worked out by hand, without a window. Small box-drawn
 * screens go through pane_frame_set, the sets feed pane_layout_metrics, and the hit tests then run
 * on the resulting metrics, so a wrong metric can also fail the point tests after it. The tests
 * are tables of named cases, with the name put in the trace of a failure. Metrics inputs and case
 * tables refer to the frame sets by pointer or reference, so the sets are locals that outlive
 * them.
 */
#include "korvo/gui/window/panes/pane_geometry.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/terminal/internal/frame_fixture.h"

namespace korvo::gui {
namespace {

using korvo_protocol::frame::FrameData;
using terminal::FrameRect;
using terminal::internal::screen_with_boxes;

// Two panes side by side and two stacked on an 80 x 24 screen: row 0 is above the panes, row
// 23 is the status line.
constexpr FrameRect kLeftPane{0, 1, 39, 22}, kRightPane{40, 1, 79, 22};
// Neighbours touch without sharing cells: one ends at row 11, the next starts at row 12, and the
// divider between them is expected at 12, the later pane's first row.
constexpr FrameRect kTopPane{0, 1, 79, 11}, kBottomPane{0, 12, 79, 22};

// `gaps` and `cw` must match the MetricsInputs used with the set, or the frames' shifts and the
// grid's margins disagree. Layout reads the rows above the last one, so boxes ending at row 22
// just fit a 24-row screen.
PaneFrameSet frames_of(const std::vector<FrameRect>& boxes, bool gaps = false, float cw = 8) {
  const FrameData screen = screen_with_boxes(80, 24, boxes);
  return pane_frame_set(&screen, cw, gaps, 0);
}

// Comparing text shows all the numbers at once when a case fails. A field added to PaneMetrics
// must be printed here too, or a difference in it goes unnoticed.
std::string describe(const PaneMetrics& m) {
  return fmt::format(
      "left={} right={} grid=({},{}) pad={} shift={} cell={}x{} margins=({},{}) split=({},{}) "
      "area={} cols={} rows={}",
      m.left_sidebar_width, m.right_sidebar_width, m.grid_x, m.grid_y, m.inner_pad, m.top_shift,
      m.cell_width, m.line_height, m.right_margin, m.bottom_margin, m.split_x, m.split_y,
      m.area_width, m.cols, m.rows);
}

// 1000 x 700 px, 8-px cells, 13-px font (17-px lines), no sidebars, no gaps, top spacing on.
MetricsInputs base() {
  // The rest stays at the struct's defaults: first shown row 1, springs at rest, no split and no
  // frames.
  MetricsInputs in;
  in.viewport_width = 1000;
  in.viewport_height = 700;
  in.cell_width = 8;
  in.font_size = 13;
  return in;
}

// The expected values are listed in PaneMetrics' declaration order: sidebars, grid origin, inner
// pad, top shift, cell width, line height, right and bottom margin, split x and y, area width,
// columns, rows. Many of them are floats, so reordering the fields would shift their meaning
// without a compile error.
TEST(PaneLayoutMetrics, WorkedByHand) {
  const PaneFrameSet side = frames_of({kLeftPane, kRightPane});
  const PaneFrameSet side_gaps = frames_of({kLeftPane, kRightPane}, true);
  const PaneFrameSet three_gaps = frames_of({{0, 1, 25, 22}, {26, 1, 51, 22}, {52, 1, 79, 22}}, true);
  const PaneFrameSet lower = frames_of({{0, 2, 39, 22}, {40, 2, 79, 22}});
  // Starts each case from a fresh base(), so a change made for one does not leak into the next.
  auto with = [](auto change) {
    MetricsInputs in = base();
    change(in);
    return in;
  };
  const struct {
    const char* name;
    MetricsInputs in;
    PaneMetrics want;
  } kCases[] = {
      // 660 px under the header: 38 rows of 17 px and 14 px left over.
      {"plain", base(), {0, 0, 0, 40, 0, 0, 8, 17, 0, 14, 0, 0, 1000, 125, 38}},
      {"too narrow still shows 20 columns", with([](auto& in) { in.viewport_width = 100; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 0, 14, 0, 0, 100, 20, 38}},
      {"very wide stops at 500 columns", with([](auto& in) { in.viewport_width = 5000; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 1000, 14, 0, 0, 5000, 500, 38}},
      {"too short still shows 5 rows", with([](auto& in) { in.viewport_height = 100; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 0, 0, 0, 0, 1000, 125, 5}},
      {"very tall stops at 300 rows", with([](auto& in) { in.viewport_height = 6000; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 0, 5960 - 5100, 0, 0, 1000, 125, 300}},
      // The top border on the first shown row: the grid starts 11 px into the header.
      {"top border on the first shown row", with([&](auto& in) { in.frames = &side; }),
       {0, 0, 0, 29, 0, -11, 8, 17, 0, 25, 0, 0, 1000, 125, 38}},
      {"top border below the first shown row", with([&](auto& in) { in.frames = &lower; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 0, 14, 0, 0, 1000, 125, 38}},
      {"top border on the first shown row without top spacing", with([&](auto& in) {
         // The set is the one from the case above; only the first shown row moves to 2, where its
         // top border lies. That alone brings the -11 shift and the grid to y = 29.
         in.frames = &lower;
         in.first_visible_row = 2;
       }),
       {0, 0, 0, 29, 0, -11, 8, 17, 0, 25, 0, 0, 1000, 125, 38}},
      // 705 px of area: 88 columns and 1 px that the open, resting right sidebar takes.
      {"leftover to the resting sidebar", with([](auto& in) {
         in.viewport_width = 1005;
         in.right_sidebar_width = 300;
       }),
       {0, 301, 0, 40, 0, 0, 8, 17, 0, 14, 0, 0, 704, 88, 38}},
      {"leftover stays while a spring moves", with([](auto& in) {
         // The same 705 px as above, but the spare pixel now shows up as a right margin of 1 and
         // the sidebar keeps its 300 px.
         in.viewport_width = 1005;
         in.right_sidebar_width = 300;
         in.springs_at_rest = false;
       }),
       {0, 300, 0, 40, 0, 0, 8, 17, 1, 14, 0, 0, 705, 88, 38}},
      {"leftover stays with the sidebar closed", with([](auto& in) { in.viewport_width = 705; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 1, 14, 0, 0, 705, 88, 38}},
      {"side by side with a sharing page", with([](auto& in) {
         // Half of 1000 px goes to the page. The other 500 px hold 62 columns, 496 px, and the 4
         // left over stay in the right margin because no right sidebar is open.
         in.split = SplitAxis::SideBySide;
         in.sharing_page_open = true;
       }),
       {0, 0, 500, 40, 0, 0, 8, 17, 4, 14, 500, 0, 1000, 62, 38}},
      {"a split without a sharing page", with([](auto& in) { in.split = SplitAxis::SideBySide; }),
       {0, 0, 0, 40, 0, 0, 8, 17, 0, 14, 0, 0, 1000, 125, 38}},
      {"stacked with a sharing page", with([](auto& in) {
         // Half of the 660 px under the header is 330, so the grid starts at 40 + 330. 19 rows
         // take 323 px and leave 7 below.
         in.split = SplitAxis::Stacked;
         in.sharing_page_open = true;
       }),
       {0, 0, 0, 370, 0, 0, 8, 17, 0, 7, 0, 330, 1000, 125, 19}},
      // Gaps of 16 px for 8-px cells; one pane beside another adds one gap.
      {"pane gaps", with([&](auto& in) {
         // Height: 660 - 8 - 16 = 636 px hold 37 rows, 629 px; the 7 left over and the 16-px
         // bottom pad make the margin of 23. The right margin is pad plus one gap, 12 + 16.
         in.pane_gaps = true;
         in.frames = &side_gaps;
       }),
       {0, 0, 12, 48, 12, 8, 8, 17, 28, 23, 0, 0, 1000, 120, 37}},
      {"pane gaps, three side by side", with([&](auto& in) {
         in.pane_gaps = true;
         in.frames = &three_gaps;
       }),
       // Two gaps: 1000 - 12 - (12 + 2 x 16) = 944 px, exactly 118 cells.
       {0, 0, 12, 48, 12, 8, 8, 17, 44, 23, 0, 0, 1000, 118, 37}},
      {"half-open shell sidebar", with([](auto& in) {
         // 30 columns of 8 px at half reveal take 120 px, which moves the grid right and leaves
         // 880 px, 110 columns.
         in.shell_sidebar_columns = 30;
         in.shell_sidebar_reveal = 0.5f;
       }),
       {120, 0, 120, 40, 0, 0, 8, 17, 0, 14, 0, 0, 880, 110, 38}},
      {"shell sidebar under the install page", with([](auto& in) {
         // The reveal is still 1, so the flag alone must drop the 240 px.
         in.shell_sidebar_columns = 30;
         in.left_sidebar_shown = false;
       }),
       {0, 0, 0, 40, 0, 0, 8, 17, 0, 14, 0, 0, 1000, 125, 38}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(pane_layout_metrics(c.in)), describe(c.want));
  }
}

TEST(PixelToCell, UndoesHiddenRowsColumnsMarginsAndGaps) {
  const PaneMetrics plain = pane_layout_metrics(base());  // grid at (0, 40), 125 x 38
  const PaneFrameSet none;
  const PaneFrameSet side = frames_of({kLeftPane, kRightPane});
  MetricsInputs shifted_in = base();
  shifted_in.frames = &side;
  const PaneMetrics shifted = pane_layout_metrics(shifted_in);  // grid at (0, 29)
  const PaneFrameSet gapped = frames_of({kLeftPane, kRightPane}, true);
  MetricsInputs gapped_in = base();
  // The flag places the grid and its pads, while the shift of the right pane comes from the set;
  // both have to be built with gaps.
  gapped_in.pane_gaps = true;
  gapped_in.frames = &gapped;
  const PaneMetrics gaps = pane_layout_metrics(gapped_in);  // grid at (12, 48); right pane +16 px

  // On 40 rows with the first one hidden, rows 1 to 38 can be hit: row 39 is the status line.
  const ShownGrid spaced{120, 40, 0, 1, false};
  const ShownGrid unspaced{120, 40, 0, 2, false};
  const ShownGrid reserved{120, 40, 30, 1, false};
  // One hidden row and the status line use up both rows, so no row is left to show; a hit then
  // falls back to the first visible row.
  const ShownGrid two_rows{120, 2, 0, 1, false};
  const ShownGrid empty{0, 0, 0, 1, false};
  const ShownGrid screen80{80, 24, 0, 1, true};
  using Cell = std::optional<GridCell>;
  // Three traces: with 30 reserved columns 90 remain, so x = 5000 stops at 30 + 89 = 119. On the
  // shifted grid y = 35 is 6 px into it, short of the 11 px under the header, and gives no cell.
  // With gaps, 12 + 325 lies between the panes and reads as 320 px, column 40.
  const struct {
    const char* name;
    const PaneMetrics& m;
    const PaneFrameSet& set;
    ShownGrid grid;
    float x, y;
    Cell want;
  } kCases[] = {
      {"first shown row with top spacing", plain, none, spaced, 0.5f, 40.5f, GridCell{0, 1}},
      {"first shown row without top spacing", plain, none, unspaced, 0.5f, 40.5f, GridCell{0, 2}},
      {"the header line is no cell", plain, none, spaced, 0.5f, 39.9f, std::nullopt},
      {"left of the grid is no cell", plain, none, spaced, -0.1f, 50, std::nullopt},
      {"30 reserved columns", plain, none, reserved, 0.5f, 50, GridCell{30, 1}},
      {"far right stops at the last column", plain, none, reserved, 5000, 50, GridCell{119, 1}},
      {"far below stops at the last shown row", plain, none, spaced, 5, 5000, GridCell{0, 38}},
      {"far below without shown rows is row T", plain, none, two_rows, 5, 5000, GridCell{0, 1}},
      {"no screen", plain, none, empty, 5, 50, std::nullopt},
      {"between the shifted edge and the header", shifted, side, spaced, 5, 35, std::nullopt},
      {"at the header line over a shifted grid", shifted, side, spaced, 5, 40, GridCell{0, 1}},
      {"a row down over a shifted grid", shifted, side, spaced, 5, 46, GridCell{0, 2}},
      {"inside the inner pad", gaps, gapped, screen80, 5, 60, GridCell{0, 1}},
      {"left of the inner pad", gaps, gapped, screen80, -0.5f, 60, std::nullopt},
      {"last column before the gap", gaps, gapped, screen80, 12 + 319, 60, GridCell{39, 1}},
      {"in the gap", gaps, gapped, screen80, 12 + 325, 60, GridCell{40, 1}},
      {"left edge of the pane after the gap", gaps, gapped, screen80, 12 + 336, 60,
       GridCell{40, 1}},
      {"one cell into that pane", gaps, gapped, screen80, 12 + 344, 60, GridCell{41, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Cell got = pixel_to_cell(c.m, c.set, c.grid, c.x, c.y);
    // Must stop the test on a mismatch, since c.want is dereferenced below whenever `got` holds a
    // value.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->col, c.want->col);
      EXPECT_EQ(got->row, c.want->row);
    }
  }
}

TEST(DividerAt, HitsWithinToleranceAndClampsIntoTheSpan) {
  // Vertical at column 40, rows 1..22.
  const PaneFrameSet side = frames_of({kLeftPane, kRightPane});
  // Horizontal at row 12, columns 0..79.
  const PaneFrameSet stacked = frames_of({kTopPane, kBottomPane});
  const PaneFrameSet gapped = frames_of({kLeftPane, kRightPane}, true);
  // The cases below count on this single divider; a wrong layout fails here rather than in every
  // row of the table.
  ASSERT_EQ(side.dividers.size(), 1u);
  ASSERT_EQ(stacked.dividers.size(), 1u);
  // The daemon never sends a divider this short; it is passed over, not trusted.
  PaneFrameSet short_first;
  // Fields are position, from, to and orientation. The short one covers rows 5 and 6 at the same
  // column and comes first, so the search has to go on past it to find the long one.
  short_first.dividers = {terminal::Divider{40, 5, 6, terminal::Divider::kVertical},
                          terminal::Divider{40, 1, 22, terminal::Divider::kVertical}};
  const PaneFrameSet no_dividers;
  PaneFrameSet short_only;
  short_only.dividers = {terminal::Divider{40, 5, 6, terminal::Divider::kVertical}};

  // These metrics also serve the stacked and hand-made sets: without gaps the frames only affect
  // the top shift, and the stacked panes start at row 1 as well.
  MetricsInputs in = base();
  in.frames = &side;
  const PaneMetrics m = pane_layout_metrics(in);  // grid at (0, 29), 8 x 17 cells
  MetricsInputs gap_in = base();
  gap_in.pane_gaps = true;
  gap_in.frames = &gapped;
  const PaneMetrics mg = pane_layout_metrics(gap_in);  // grid at (12, 48)
  const ShownGrid grid{80, 24, 0, 1, false};
  const ShownGrid gap_grid{80, 24, 0, 1, true};
  using Hit = std::optional<DividerHit>;
  // Rows are the pixel offset over 17 plus the first shown row: y = 100 is 71 px down, row 4 + 1 =
  // 5. With gaps the grid starts at 48, so the same y is 52 px down, row 4. The horizontal divider
  // at row 12 lies 11 rows below the top, at 187 px, and reports row 11. Its ends, columns 0 and
  // 79, are clamped to 1 and 78.
  const struct {
    const char* name;
    const PaneMetrics& m;
    const PaneFrameSet& set;
    ShownGrid grid;
    float x, y;
    Hit want;
  } kCases[] = {
      {"span start gives the clamped row", m, side, grid, 320, 29, DividerHit{false, {39, 2}}},
      {"inside the span", m, side, grid, 320, 29 + 17 * 5 + 1, DividerHit{false, {39, 6}}},
      {"span end gives the clamped row", m, side, grid, 320, 29 + 373, DividerHit{false, {39, 21}}},
      {"past the span", m, side, grid, 320, 29 + 374, std::nullopt},
      {"3 px across", m, side, grid, 323, 100, DividerHit{false, {39, 5}}},
      {"4 px across", m, side, grid, 324, 100, std::nullopt},
      {"horizontal span start", m, stacked, grid, 0, 29 + 187, DividerHit{true, {1, 11}}},
      {"horizontal span end", m, stacked, grid, 639, 29 + 187, DividerHit{true, {78, 11}}},
      {"horizontal 4 px across", m, stacked, grid, 100, 29 + 191, std::nullopt},
      // With gaps the pointer x is unshifted first: 12 + 320 .. 12 + 336 all read as 320.
      {"gaps: 5 px before", mg, gapped, gap_grid, 12 + 315, 100, DividerHit{false, {39, 4}}},
      {"gaps: 6 px before", mg, gapped, gap_grid, 12 + 314, 100, std::nullopt},
      {"gaps: in the gap", mg, gapped, gap_grid, 12 + 330, 100, DividerHit{false, {39, 4}}},
      {"gaps: 5 px into the pane", mg, gapped, gap_grid, 12 + 341, 100, DividerHit{false, {39, 4}}},
      {"gaps: 6 px into the pane", mg, gapped, gap_grid, 12 + 342, 100, std::nullopt},
      {"a short divider is skipped", m, short_first, grid, 320, 29 + 17 * 5,
       DividerHit{false, {39, 6}}},
      {"only a short divider", m, short_only, grid, 320, 29 + 17 * 5, std::nullopt},
      {"no dividers", m, no_dividers, grid, 320, 100, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Hit got = divider_at(c.m, c.set, c.grid, c.x, c.y);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->horizontal, c.want->horizontal);
      EXPECT_EQ(got->cell.col, c.want->cell.col);
      EXPECT_EQ(got->cell.row, c.want->cell.row);
    }
  }
}

TEST(PaneInteriorAt, TakesTheHoldingFrameInsideCutToTheRegion) {
  const std::vector<FrameRect> frames{kLeftPane, kRightPane};
  // The region of a 125 x 38 grid whose first shown row is 1, wider than both panes, so it cuts
  // nothing off them.
  const GridRect shown{0, 1, 124, 38};
  using Rect = std::optional<GridRect>;
  // Borders 0..39 and 1..22 leave 1..38 and 2..21. A cell on the border still selects its pane. In
  // the last case the right pane's inside starts at column 41 while the region ends at 40, so
  // nothing remains.
  const struct {
    const char* name;
    GridRect region;
    std::uint16_t col, row;
    Rect want;
  } kCases[] = {
      {"inside the left pane", shown, 10, 5, GridRect{1, 2, 38, 21}},
      {"on the right pane's border", shown, 40, 1, GridRect{41, 2, 78, 21}},
      {"cut to the region", {0, 1, 60, 10}, 50, 5, GridRect{41, 2, 60, 10}},
      {"below every frame", shown, 10, 23, std::nullopt},
      {"cut to nothing", {0, 1, 40, 38}, 45, 5, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pane_interior_at(frames, c.region, c.col, c.row), c.want);
  }
  // Columns 0..1 give an inside from 1 to 0, which is empty though the frame holds the cell.
  EXPECT_EQ(pane_interior_at(std::vector<FrameRect>{{0, 0, 1, 1}}, shown, 0, 0), std::nullopt)
      << "a frame with no inside";
}

TEST(VisibleGridRegion, StartsAtTheHiddenColumnsAndTheFirstShownRow) {
  PaneMetrics m;
  // Columns and rows are the only metrics the region reads, so the rest can stay zero.
  m.cols = 125;
  m.rows = 38;
  // 30 + 125 - 1 = 154 lies past the 120-column screen on purpose: the region describes the
  // window's grid, not the screen's size.
  EXPECT_EQ(visible_grid_region(m, ShownGrid{120, 40, 30, 1, false}), (GridRect{30, 1, 154, 38}));
  EXPECT_EQ(visible_grid_region(m, ShownGrid{120, 40, 0, 2, false}), (GridRect{0, 2, 124, 39}));
  // 65500 + 125 is held at 65535 before one is taken off, which gives 65534; wrapping would give
  // 88.
  EXPECT_EQ(visible_grid_region(m, ShownGrid{120, 40, 65500, 1, false}).max_col, 65534)
      << "saturates at the last grid index";
}

}  // namespace
}  // namespace korvo::gui
