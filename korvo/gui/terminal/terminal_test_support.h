// korvo/gui/terminal/terminal_test_support.h — the pane layout most of the frame tests start
// from: two panes side by side on an 80 × 24 screen, the status line below them.
//   const FrameData f = internal::screen_with_boxes(80, 24, {kLeft, kRight});
#pragma once

#include "korvo/gui/terminal/pane_frames.h"

namespace korvo::gui::terminal {

inline constexpr FrameRect kLeft{0, 0, 39, 22}, kRight{40, 0, 79, 22};

}  // namespace korvo::gui::terminal
