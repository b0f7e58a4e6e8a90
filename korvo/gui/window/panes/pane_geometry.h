// korvo/gui/window/panes/pane_geometry.h — where the daemon's screen lies in a main window and what
// a pointer position means on it. The daemon draws every pane of the tab into one grid; the window
// hides its first one or two rows, its status row and the columns of its shell sidebar, shifts
// panes apart when pane gaps are on, and lays the grid between the sidebars under the 40-px
// header. These functions undo all of that. Pure: no Qt, no clock; every input is passed in.
//   PaneFrameSet set = pane_frame_set(&frame, cw, gaps, hidden_left);
//   PaneMetrics m = pane_layout_metrics(inputs);
//   if (auto cell = pixel_to_cell(m, set, grid, x, y)) send(*cell);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/text_input/selection.h"
#include "korvo/gui/window/panes/pane_frame_set.h"
#include "korvo/gui/window/view/split_axis.h"
#include "korvo_protocol/frame.h"

namespace korvo::gui {

using text_input::GridCell;
using text_input::GridRect;

// The header strip above the pane area, in px.
inline constexpr float kPaneHeaderHeight = 40;

// `shown` may be null (no screen yet): an empty set. `gap` is `pane_gap(cell_width, gaps)`.
PaneFrameSet pane_frame_set(const korvo_protocol::frame::FrameData* shown, float cell_width,
                            bool pane_gaps, std::uint16_t hidden_left_columns);
// The same from frames already found (terminal::layout).
PaneFrameSet pane_frame_set(std::vector<terminal::FrameRect> frames, float cell_width,
                            bool pane_gaps, std::uint16_t hidden_left_columns);

// max(round(font_size × 1.3), 1), halves away from zero.
float line_height_for(float font_size);
// The px between two panes side by side: 2 × ceil(max(32 − 2 × cw, 0) / 2) with pane gaps, else 0.
float pane_gap(float cell_width, bool pane_gaps);

// What the metrics read of the window, in window px.
struct MetricsInputs {
  float viewport_width = 0;
  float viewport_height = 0;
  float cell_width = 8;
  float font_size = 13;
  bool pane_gaps = false;
  std::uint16_t shell_sidebar_columns = 0;  // the daemon's left sidebar band, in cells
  float shell_sidebar_reveal = 1;           // the left sidebar's spring, 0 closed .. 1 open
  bool left_sidebar_shown = true;           // false while the install page covers the window
  float right_sidebar_width = 0;            // its animated width
  bool springs_at_rest = true;              // the right sidebar's three springs
  SplitAxis split = SplitAxis::None;
  bool sharing_page_open = false;  // tasks, mission or automations shares the main area
  std::uint16_t first_visible_row = 1;
  const PaneFrameSet* frames = nullptr;  // null: no shown screen
};

struct PaneMetrics {
  float left_sidebar_width = 0;
  float right_sidebar_width = 0;  // with the slack it takes
  float grid_x = 0;
  float grid_y = 0;
  float inner_pad = 0;
  float top_shift = 0;
  float cell_width = 0;
  float line_height = 0;
  float right_margin = 0;
  float bottom_margin = 0;
  float split_x = 0;
  float split_y = 0;
  float area_width = 0;
  std::uint16_t cols = 0;  // 20..500
  std::uint16_t rows = 0;  // 5..300
  friend bool operator==(const PaneMetrics&, const PaneMetrics&) = default;
};

PaneMetrics pane_layout_metrics(const MetricsInputs& in);

// The shown screen as the hit tests see it.
struct ShownGrid {
  std::uint16_t width = 0, height = 0;    // of the shown screen; 0 without one
  std::uint16_t hidden_left_columns = 0;  // grid columns never shown (the shell sidebar's)
  std::uint16_t first_visible_row = 1;    // 1 with top spacing, else 2
  bool pane_gaps = false;
};

// The metrics' own rule of the grid test: true when the point lies outside the rows and columns
// the window shows.
bool outside_grid(const PaneMetrics& m, float x, float y);

// A press on a divider stands for this cell of the daemon's grid.
struct DividerHit {
  bool horizontal = false;
  GridCell cell;
  friend bool operator==(const DividerHit&, const DividerHit&) = default;
};

// The divider under the point (within 3 px across, 5 with pane gaps), in list order. Dividers
// come from the daemon's frames: one spanning fewer than three cells is skipped.
std::optional<DividerHit> divider_at(const PaneMetrics& m, const PaneFrameSet& set,
                                     const ShownGrid& grid, float x, float y);

GridRect visible_grid_region(const PaneMetrics& m, const ShownGrid& grid);

// The inside (borders off) of the first frame that holds the cell, cut to `region`.
std::optional<GridRect> pane_interior_at(std::span<const terminal::FrameRect> frames,
                                         const GridRect& region, std::uint16_t col,
                                         std::uint16_t row);

// The daemon's cell under a window point: none above or left of the grid's leading margins
// (the header line, the inner pad), clamped to the last shown row and column below and right.
std::optional<GridCell> pixel_to_cell(const PaneMetrics& m, const PaneFrameSet& set,
                                      const ShownGrid& grid, float x, float y);

}  // namespace korvo::gui
