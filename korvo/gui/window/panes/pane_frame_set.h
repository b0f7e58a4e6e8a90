// korvo/gui/window/panes/pane_frame_set.h — the pane frames of the screen on show, as the window
// keeps them for one frame; pane_geometry.h lays them out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "korvo/gui/terminal/pane_frames.h"

namespace korvo::gui {

// The pane frames of the shown screen, laid out once per render and shared by the renderer, the
// grid size and every pointer handler of that frame.
struct PaneFrameSet {
  std::vector<terminal::FrameRect> frames;   // the screen's rows but the last, in layout order
  std::vector<terminal::Divider> dividers;   // from `frames`
  terminal::FrameLayout placed;              // the frames' shifts; empty without pane gaps
  std::uint16_t max_occupancy = 1;           // frames chained side by side, at least 1
  std::optional<terminal::FrameRect> bounds;  // the frames' bounding rectangle, if any
  friend bool operator==(const PaneFrameSet&, const PaneFrameSet&) = default;
};

// What a PaneFrameSet was laid out from. The screen's rows stand in by their revisions, which
// change with their cells and are never reused; the frames depend only on the box-drawing arms
// of the cells, kept here so that a changed row costs its own arms, not the screen's. Without
// revisions (a screen set without a message) the set is laid out anew every time.
struct PaneFrameInputs {
  std::vector<std::uint64_t> row_revisions;
  std::vector<std::optional<terminal::Arms>> arms;  // the rows above the status line
  std::uint16_t width = 0;
  float cell_width = 0;
  bool pane_gaps = false;
  std::uint16_t hidden_left_columns = 0;
  bool known() const { return !row_revisions.empty(); }
};

}  // namespace korvo::gui
