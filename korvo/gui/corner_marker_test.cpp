/*
 * Checks how the corner marker is painted over, using small hand-built frames in which the pane,
 * the marker's patch and row 3 each have their own background. A wrong colour in a result
 * therefore shows which cell it was taken from. Two tests follow the recolouring of rows 1 and 2
 * run by run, and the others pin down when the caller must get nullopt and keep its own runs.
 */
#include "korvo/gui/corner_marker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui {
namespace {

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::FrameData;

constexpr const char* kMarker = "\xE2\xA4\xA1";
constexpr std::uint32_t kPane = 0x111111;
constexpr std::uint32_t kBadge = 0x444444;
constexpr std::uint32_t kRow3 = 0x222222;

// A width × height frame on kPane; row 3 (when there is one) on kRow3.
FrameData frame_of(std::uint16_t width, std::uint16_t height) {
  FrameData f;
  f.width = width;
  f.height = height;
  // The cast widens the product, since two large 16-bit sizes multiplied as int could overflow.
  f.cells.resize(std::size_t(width) * height, CellData{"x", 0, kPane, 0});
  // The height test keeps frames without a row 3 in bounds: at 10 × 3, index 30 would already be
  // past the last cell.
  for (std::size_t c = 0; height > 3 && c < width; ++c) f.cells[3 * width + c].bg = kRow3;
  return f;
}

void put_marker(FrameData& f, std::size_t row, std::size_t column) {
  // There is no bounds check, so row and column must lie inside the frame.
  f.cells[row * f.width + column] = CellData{kMarker, 0, kBadge, 0};
}

// One run per column from x0, with the given backgrounds and "x" texts.
std::vector<StyledRun> runs_of(std::vector<std::uint32_t> backgrounds) {
  std::vector<StyledRun> runs;
  for (auto bg : backgrounds) runs.push_back(StyledRun{"x", 7, bg, 0});
  return runs;
}

std::string texts(const std::vector<StyledRun>& runs) {
  std::string out;
  // Blanked runs become "_" so that they stand out in the expected strings.
  for (const auto& r : runs) out += r.text == " " ? "_" : r.text;
  return out;
}

TEST(MaskCornerMarker, Row1TakesRow3sBackgroundAndBlanksTheMarker) {
  FrameData f = frame_of(10, 5);
  put_marker(f, 1, 8);
  auto runs = runs_of({kPane, kBadge, kPane, kPane, kBadge, kBadge, kPane});  // columns 2..8
  // Column 8 less x0 2 is run 6. Row 1 matches on this run's background, so leaving it kPane would
  // recolour the pane's runs instead.
  runs[6].bg = kBadge;
  auto masked = mask_corner_marker(f, 1, 2, runs);
  ASSERT_TRUE(masked);
  EXPECT_EQ(texts(*masked), "xxxxxx_");
  for (std::size_t k = 0; k < masked->size(); ++k) {
    // Runs 1, 4, 5 and 6 all change although run 1 stands apart, because row 1 matches by colour
    // and not by adjacency. The input runs stay untouched and serve as the reference.
    EXPECT_EQ((*masked)[k].bg, runs[k].bg == kBadge ? kRow3 : kPane) << k;
    EXPECT_EQ((*masked)[k].fg, 7u);
  }
}

TEST(MaskCornerMarker, Row2BlanksTheStretchAroundTheMarker) {
  FrameData f = frame_of(10, 5);
  put_marker(f, 1, 8);
  auto runs = runs_of({kPane, kBadge, kPane, kBadge, kBadge, kBadge, kPane});  // columns 3..9
  auto masked = mask_corner_marker(f, 2, 3, runs);  // the marker's column 8 is run 5
  ASSERT_TRUE(masked);
  EXPECT_EQ(texts(*masked), "xxx___x");
  // Run 2 is on kPane and ends the walk left from run 5, so the stretch is runs 3 to 5.
  EXPECT_EQ((*masked)[1].bg, kBadge);  // not part of the stretch
  for (std::size_t k = 3; k <= 5; ++k) EXPECT_EQ((*masked)[k].bg, kRow3);
  EXPECT_EQ((*masked)[6].bg, kPane);
}

TEST(MaskCornerMarker, LeavesOtherRowsAndPlacesAlone) {
  struct Case {
    const char* what;
    FrameData frame;
    std::uint16_t row;
    std::uint16_t x0;
    std::size_t runs;
    bool changed;
  };
  auto with_marker = [](FrameData f, std::size_t row, std::size_t column) {
    put_marker(f, row, column);
    return f;
  };
  FrameData short_list = with_marker(frame_of(10, 5), 1, 9);
  // Row 3 covers cells 30 to 39, so index 39 under the marker is missing.
  short_list.cells.resize(35);  // the cell list ends inside row 3, before the marker's column
  const Case kCases[] = {
      {"row 1 of a marked frame", with_marker(frame_of(10, 5), 1, 9), 1, 0, 10, true},
      {"row 0 is never handled", with_marker(frame_of(10, 5), 1, 9), 0, 0, 10, false},
      {"row 3 is never handled", with_marker(frame_of(10, 5), 1, 9), 3, 0, 10, false},
      {"a marker in row 0 is left alone", with_marker(frame_of(10, 5), 0, 9), 1, 0, 10, false},
      {"more than four columns from the edge", with_marker(frame_of(10, 5), 1, 5), 1, 0, 10, false},
      {"four columns from the edge", with_marker(frame_of(10, 5), 1, 6), 1, 0, 10, true},
      {"a narrow frame scans every column", with_marker(frame_of(3, 5), 1, 0), 1, 0, 3, true},
      {"no row 3", with_marker(frame_of(10, 3), 1, 9), 1, 0, 10, false},
      {"runs start after the marker", with_marker(frame_of(10, 5), 1, 6), 1, 7, 3, false},
      {"runs end before the marker", with_marker(frame_of(10, 5), 1, 9), 1, 0, 9, false},
      {"a cell list shorter than the frame", short_list, 1, 0, 10, false},
      {"no marker", frame_of(10, 5), 1, 0, 10, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Every run shares one background different from row 3's, so has_value depends only on the
    // frame, row and run range.
    std::vector<StyledRun> runs(c.runs, StyledRun{"x", 0, kBadge, 0});
    EXPECT_EQ(mask_corner_marker(c.frame, c.row, c.x0, runs).has_value(), c.changed);
  }
}

TEST(MaskCornerMarker, Row2AlreadyOnRow3sBackgroundIsUnchanged) {
  FrameData f = frame_of(10, 5);
  put_marker(f, 1, 9);
  auto runs = runs_of({kPane, kRow3, kRow3});  // columns 7..9
  // Run 2 lies under the marker and already has the fill colour, so row 2 returns before blanking
  // anything.
  EXPECT_FALSE(mask_corner_marker(f, 2, 7, runs));
}

}  // namespace
}  // namespace korvo::gui
