// testing/fake_dasko/live/compose.h — the one screen a daemon session shows a window: its own top
// row, the band of its left sidebar, every pane of the focused tab in a box-drawing border, and
// its status row at the bottom. The window hides the top row, the band and the status row and
// draws its own chrome over the borders; what is left is each pane's terminal. Pure: it reads
// the pane screens it is given.
//   ScreenPlan plan{.width = 160, .height = 44, .band = 32, .panes = {...}, .status = "work"};
//   FrameData screen = compose(plan);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvo_protocol/frame.h"
#include "testing/fake_dasko/live/pane_layout.h"

namespace korvo_testing::fake_dasko::live {

struct ComposedPane {
  Box box;                                                   // border included
  const korvo_protocol::frame::FrameData* screen = nullptr;  // the pane's terminal; may be null
  bool focused = false;
};

struct ScreenPlan {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t band = 0;  // columns of the sidebar band at the left edge
  std::vector<ComposedPane> panes;
  bool zoomed = false;  // the focused pane fills the tab: the border carries the zoom marker
  std::string status;   // the status row's text
};

// The cells a pane's terminal has inside a box: the box less its border, none when too small.
Box pane_interior(Box box);

// The area the panes of a tab share on a `width` x `height` screen with a `band`-column sidebar:
// every row but the top and the status row, every column right of the band. Empty when the
// screen has no room for a box.
Box pane_area(std::uint16_t width, std::uint16_t height, std::uint16_t band);

// The glyph the daemon marks a zoomed pane with, in the top border's last columns.
inline constexpr std::string_view kZoomMarker = "\u2921";

// The session's screen. Each pane's cells are copied into its interior (cut to fit); the cursor
// is the focused pane's, moved to screen coordinates, and hidden when it lies outside. The
// focused pane's border is drawn in the accent colour.
korvo_protocol::frame::FrameData compose(const ScreenPlan& plan);

}  // namespace korvo_testing::fake_dasko::live
