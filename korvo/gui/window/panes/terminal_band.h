// korvo/gui/window/panes/terminal_band.h — the padding bands of a terminal pane: the gap above the
// first visible row and the gap below the last drawn row, filled column by column with that
// row's cell backgrounds, so that a bar a full-screen program draws across a row (a status line,
// a title bar) reaches the pane's edges instead of stopping at the cell grid. Fills only: the
// row's text, cursor and selection stay with the rows.
//   grid.child(div().absolute().left(px(0)).top(px(-pad)).child(render_terminal_band(band)));
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/terminal/theme_tokens.h"
#include "korvo_protocol/frame.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

// One band. Pointers are borrowed for the call.
struct TerminalBand {
  const korvo_protocol::frame::FrameData* frame = nullptr;
  std::uint16_t row = 0;                         // the row whose backgrounds are extended
  const terminal::ThemeTokens* theme = nullptr;  // the pane's copy, with its `remap_from`
  std::uint16_t first_column = 0;                // the visible columns
  std::uint16_t column_count = 0;
  bool top = false;                               // the band above the grid; else the one below
  std::optional<terminal::FrameRect> frame_rect;  // the frames' bounds, or the lone pane's grid
  float cell_width = 8;
  float left_padding = 0;
  float right_padding = 0;
  float band_height = 0;
  float opacity = 1;
  bool pane_gaps = false;
  const terminal::FrameLayout* layout = nullptr;  // the column offsets of the pane gaps; null: none
};

// One fill of a band, x in px from the band's left edge (the grid's column `first_column`); every
// fill spans the band's full height. `colour` already carries the band's opacity.
struct BandFill {
  float left = 0;
  float right = 0;
  terminal::Rgba colour;
  friend bool operator==(const BandFill&, const BandFill&) = default;
};

// What a band draws: its size and its fills, the left-edge fill (reaching into the left padding)
// first when there is one, then one per run of equal backgrounds.
struct BandShape {
  float width = 0;
  float height = 0;
  std::vector<BandFill> fills;
};

// The band's geometry. With pane gaps and the row inside `frame_rect`, the pane's card shows
// where the row has the default background, and the band keeps 8 px clear of the card's edges.
BandShape terminal_band_shape(const TerminalBand& band);

// The band as an element: a relative container of the shape's size that does not shrink, holding
// one absolutely placed fill per BandFill.
korvo_ui::Element render_terminal_band(const TerminalBand& band);

}  // namespace korvo::gui
