// The daemon's expand marker near a pane's top right corner, as the row filter hides it.
#include "korvo/gui/terminal/row_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::terminal {
namespace {

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::FrameData;

// Builds small frames with a marker cell in them and hands text_runs separate cells for one row
// segment, then checks which cells come back blanked or recoloured. The frame says where the
// marker is and what background row 3 has; the segment's first column maps that place onto the
// runs. An empty result means the runs need no change.
constexpr const char* kMarker = "\xE2\xA4\xA1";
constexpr std::uint32_t kPane = 0x111111;
constexpr std::uint32_t kBadge = 0x444444;
constexpr std::uint32_t kRow3 = 0x222222;

// A width × height frame on kPane; row 3 (when there is one) on kRow3.
FrameData frame_of(std::uint16_t width, std::uint16_t height) {
  // Cells are stored row by row, so at width 10 row 3 is cells 30 to 39. The height test keeps the
  // loop from writing past the end of a frame without that row.
  FrameData f;
  f.width = width;
  f.height = height;
  f.cells.resize(std::size_t(width) * height, CellData{"x", 0, kPane, 0});
  for (std::size_t c = 0; height > 3 && c < width; ++c) f.cells[3 * width + c].bg = kRow3;
  return f;
}

void put_marker(FrameData& f, std::size_t row, std::size_t column) {
  f.cells[row * f.width + column] = CellData{kMarker, 0, kBadge, 0};
}

// One cell per column from the segment's start, with the given backgrounds and "x" texts.
std::vector<CellData> cells_of(std::vector<std::uint32_t> backgrounds) {
  std::vector<CellData> cells;
  // The foreground 7 differs from the 0 of the frame's cells, so a result built from the frame
  // instead of the runs would show.
  for (auto bg : backgrounds) cells.push_back(CellData{"x", 7, bg, 0});
  return cells;
}

std::string texts(const std::vector<CellData>& cells) {
  std::string out;
  // Blanked cells print as "_", which keeps them visible in the expected strings.
  for (const auto& c : cells) out += c.symbol == " " ? "_" : c.symbol;
  return out;
}

TEST(CornerMarker, Row1TakesRow3sBackgroundAndBlanksTheMarker) {
  FrameData f = frame_of(10, 5);
  put_marker(f, 1, 8);
  auto runs = cells_of({kPane, kBadge, kPane, kPane, kBadge, kBadge, kPane});  // columns 2..8
  // Column 8 is run 6. Its text is "x" like the others, so it is blanked for its column, not for
  // its symbol.
  runs[6].bg = kBadge;
  auto masked = text_runs(f, 1, 2, runs);
  ASSERT_TRUE(masked);
  EXPECT_EQ(texts(*masked), "xxxxxx_");
  for (std::size_t k = 0; k < masked->size(); ++k) {
    // In row 1 each run on the badge's background changes, even run 1, which does not touch the
    // marker's stretch.
    EXPECT_EQ((*masked)[k].bg, runs[k].bg == kBadge ? kRow3 : kPane) << k;
    EXPECT_EQ((*masked)[k].fg, 7u);
  }
}

TEST(CornerMarker, Row2BlanksTheStretchAroundTheMarker) {
  FrameData f = frame_of(10, 5);
  put_marker(f, 1, 8);
  // Runs 3 to 5 share the badge's background without a gap up to the marker's column; run 2 cuts
  // run 1 off from them.
  auto runs = cells_of({kPane, kBadge, kPane, kBadge, kBadge, kBadge, kPane});  // columns 3..9
  auto masked = text_runs(f, 2, 3, runs);  // the marker's column 8 is run 5
  ASSERT_TRUE(masked);
  EXPECT_EQ(texts(*masked), "xxx___x");
  EXPECT_EQ((*masked)[1].bg, kBadge);  // not part of the stretch
  for (std::size_t k = 3; k <= 5; ++k) EXPECT_EQ((*masked)[k].bg, kRow3);
  EXPECT_EQ((*masked)[6].bg, kPane);
}

TEST(CornerMarker, LeavesOtherRowsAndPlacesAlone) {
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
  // Row 3 starts at cell 30, so 35 cells leave it columns 0 to 4, while the marker's column 9
  // would need cell 39.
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
    // Every run has the marker's background, so a row 1 case that comes back unchanged was turned
    // down for its marker, frame or columns, not for lack of a matching run.
    std::vector<CellData> runs(c.runs, CellData{"x", 0, kBadge, 0});
    EXPECT_EQ(text_runs(c.frame, c.row, c.x0, runs).has_value(), c.changed);
  }
}

TEST(CornerMarker, Row2AlreadyOnRow3sBackgroundIsUnchanged) {
  FrameData f = frame_of(10, 5);
  put_marker(f, 1, 9);
  // The run under the marker, column 9, already has row 3's background, so its "x" stays and no
  // new list is returned.
  auto runs = cells_of({kPane, kRow3, kRow3});  // columns 7..9
  EXPECT_FALSE(text_runs(f, 2, 7, runs));
}

}  // namespace
}  // namespace korvo::gui::terminal
