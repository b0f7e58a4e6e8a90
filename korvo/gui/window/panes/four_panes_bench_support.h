// korvo/gui/window/panes/four_panes_bench_support.h — the screen the window benchmarks draw: a tab
// split into two panes by two of 240 × 70 cells, filled with letters, and the daemon's status row.
#pragma once

#include <string>

#include "korvo/gui/terminal/internal/frame_fixture.h"

namespace korvo::gui::testing {

constexpr std::uint16_t kBenchPaneCols = 240, kBenchPaneRows = 70;

inline korvo_protocol::frame::FrameData four_pane_screen() {
  using terminal::FrameRect;
  constexpr std::uint16_t kCols = kBenchPaneCols, kRows = kBenchPaneRows;
  const std::uint16_t w = 2 * kCols, h = 2 * kRows + 1;
  korvo_protocol::frame::FrameData f = terminal::internal::screen_with_boxes(
      w, h,
      {FrameRect{0, 0, kCols - 1, kRows - 1}, FrameRect{kCols, 0, w - 1, kRows - 1},
       FrameRect{0, kRows, kCols - 1, 2 * kRows - 1},
       FrameRect{kCols, kRows, w - 1, 2 * kRows - 1}});
  for (std::size_t i = 0; i < f.cells.size(); ++i) {
    if (f.cells[i].symbol == " ") f.cells[i].symbol = std::string(1, static_cast<char>('a' + i % 26));
  }
  f.cursor = korvo_protocol::frame::Cursor{300, 20};
  f.cursor_visible = true;
  return f;
}

}  // namespace korvo::gui::testing
