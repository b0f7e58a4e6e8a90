// korvo/gui/window/edge_row.h — the edge rows of the pane area: the first and last painted row
// of the screen stretched as a band of cell backgrounds into the padding above (top variant) or
// below (bottom variant) the grid, so that a full-screen program's coloured background reaches
// the pane's edge instead of stopping a few pixels short of it. Only backgrounds are drawn; the
// text stays in the row itself. The daemon's corner marker is masked first, so the band never
// shows the marker's own background.
//   area.child(paint_edge_row(EdgeRow{.frame = &f, .row = first, .variant = EdgeVariant::Top, …}));
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/terminal/row_display.h"
#include "korvo/gui/terminal/theme_tokens.h"
#include "korvo_protocol/frame.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

enum class EdgeVariant : std::uint8_t { Top, Bottom };

// One edge row. Pointers are borrowed for the call.
struct EdgeRow {
  const korvo_protocol::frame::FrameData* frame = nullptr;
  std::uint16_t row = 0;
  const terminal::ThemeTokens* theme = nullptr;
  std::uint16_t hidden_left_columns = 0;
  std::uint16_t cols = 0;  // visible columns from hidden_left_columns
  std::optional<terminal::FrameRect> bounds;  // the frames' bounding rectangle
  const terminal::FrameLayout* layout = nullptr;  // the pane-gap shifts; null: none
  bool pane_gaps = false;
  EdgeVariant variant = EdgeVariant::Top;
  float cell_width = 8;
  float row_top = 0;  // px of the row's top edge below the grid's top edge
  float row_height = 16;
  float band = 0;  // px the band reaches above (top) or below (bottom) the row
};

// The band's rectangles, px from the grid's top-left corner, adjacent cells of one colour merged.
// With pane gaps, a cell of the default background inside the frames' bounds is left out: the
// pane's card shows there. Empty for a row off the screen or a band of 0 px.
std::vector<terminal::ColorRect> edge_row_rects(const EdgeRow& edge);

// The band as an element placed over the pane area's grid (its parent's top-left corner is the
// grid's).
korvo_ui::Element paint_edge_row(const EdgeRow& edge);

}  // namespace korvo::gui
