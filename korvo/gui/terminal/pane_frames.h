// korvo/gui/terminal/pane_frames.h — the panes of a tab found again in the daemon's composed
// screen. The daemon draws every pane of a split tab into one grid with a box-drawing border;
// `layout` finds those borders, and the rest derives the geometry the window presents: how far
// each frame is shifted right so adjacent panes become separate cards with a gap, the column
// segments each row is drawn in, the pointer mapping back to cells, and the dividers.
//   auto frames = layout(frame, frame.height - 1);
//   auto placed = collect_frames(frames, first_col, gap_for_cell_width(cw), cw);
//   for (auto seg : pane_rects_with_gaps(placed, row, 0, frame.width)) draw(seg);
#pragma once

#include "korvo/gui/terminal/box_drawing.h"
#include "korvo_protocol/frame.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvo::gui::terminal {

// A pane frame in cells, borders included; all four edges inclusive.
struct FrameRect {
  std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

struct PlacedFrame {
  FrameRect rect;
  float shift = 0;  // px the frame's columns are drawn right of their grid position
  float room = 0;   // px the frame's card may grow on its right (a deeper right neighbour)
  friend bool operator==(const PlacedFrame&, const PlacedFrame&) = default;
};

struct FrameLayout {
  std::vector<PlacedFrame> frames;
  float gap = 0;
  float cell_width = 0;
  std::uint16_t first_col = 0;
  friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

struct RowSegment {
  std::uint16_t start = 0, end = 0;  // columns, end exclusive
  float shift = 0;
  friend bool operator==(const RowSegment&, const RowSegment&) = default;
};

struct Divider {
  enum Orientation : std::uint16_t { kVertical = 0, kHorizontal = 1 };
  std::uint16_t position = 0;  // first column (or row) of the pane after the divider
  std::uint16_t from = 0, to = 0;
  std::uint16_t orientation = kVertical;
  friend bool operator==(const Divider&, const Divider&) = default;
};

// The frames of the screen's first min(height, row_limit) rows, largest first; empty unless
// they are at least two non-overlapping boxes that tile their bounding box and reach the right
// edge and the last row considered. Callers pass the screen height - 1 (the status line).
std::vector<FrameRect> layout(const korvo_protocol::frame::FrameData& frame,
                              std::uint16_t row_limit);
// The same from the box-drawing arms of the rows' cells (row-major, `width` per row, as
// glyph_segments gives them): the frames depend on nothing else.
std::vector<FrameRect> layout(std::span<const std::optional<Arms>> arms, std::size_t width);

// How many frames lie, chained, to the left of each frame (in the frames' order).
std::vector<std::uint16_t> occupancy_grid(const std::vector<FrameRect>& frames);

// Each count times `scale`, in order: the frames' horizontal shifts from their occupancy counts
// and the gap in pixels. Takes the counts, whose storage is released.
std::vector<float> scale_offsets(std::vector<std::uint16_t> counts, float scale);

// The gap the framed style uses between horizontally adjacent panes: two border columns and the
// gap make 32 px for cells up to 16 px wide; wider cells get none.
float gap_for_cell_width(float cell_width);

// Shifts and room for each frame; an empty layout when `gap` <= 0.
FrameLayout collect_frames(const std::vector<FrameRect>& frames, std::uint16_t first_col, float gap,
                           float cell_width);

// The segments of `row` between columns `start` and `end` (start <= end), merged where they
// touch with the same shift.
std::vector<RowSegment> pane_rects_with_gaps(const FrameLayout& layout, std::uint16_t row,
                                             std::uint16_t start, std::uint16_t end);

// Maps a pointer x (px from the grid's left edge) to the unshifted x of the cell under it; a
// pointer in a gap maps to the first column of the next frame.
float pane_rects(const FrameLayout& layout, std::uint16_t row, float x);

std::vector<Divider> divider_list(const std::vector<FrameRect>& frames);

// Whether two frames share more than two rows (the neighbour test of every rule above).
bool share_rows(const FrameRect& a, const FrameRect& b);

}  // namespace korvo::gui::terminal
