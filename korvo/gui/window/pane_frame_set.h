// korvo/gui/window/pane_frame_set.h — the pane frames of the screen on show, as the window keeps
// them for one frame; pane_geometry.h lays them out.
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
};

}  // namespace korvo::gui
