// korvo/gui/window/panes/pane_render.h — the terminal grid of a main window as one element: the
// rows of the shown screen painted through the pane's surface (in segments where pane gaps part the
// panes), the chrome laid over the daemon's pane borders (the backdrop, one card per pane, the
// toolbar over the pane that holds the cursor) and the edge rows that carry the first and last
// row into the padding. With pane gaps on and a single pane, the pane still gets a card: a lone
// frame over the visible region.
//   Element grid = render_pane(inputs, view.pane_surface, window.device_pixel_ratio());
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/terminal/pane_card.h"
#include "korvo/gui/terminal/pane_surface.h"
#include "korvo/gui/terminal/theme_tokens.h"
#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo_protocol/frame.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

// The window's theme in the record the terminal renderer reads (the alternate panel colour
// plays the muted panel's part; the sixteen terminal colours are the ANSI colours).
terminal::ThemeTokens theme_tokens_of(const style::Theme& theme);

// The chrome's colours for an activity factor (0 to 1; below 1 while the pane area is not
// fully active, as when the sidebar moves).
struct ChromeColors {
  terminal::Rgba backdrop;          // behind all cards
  terminal::Rgba focused_border;    // the card holding the cursor
  terminal::Rgba unfocused_border;  // the others
  terminal::Rgba shell;             // the fill under each card's rows
  float dim = 1;                    // what the toolbar shells' alpha is multiplied by
};
ChromeColors chrome_colors(const terminal::ThemeTokens& theme, float activity, bool pane_gaps);

// What one render of the grid reads. Pointers are borrowed for the call.
struct PaneRenderInputs {
  const korvo_protocol::frame::FrameData* frame = nullptr;  // the screen as drawn
  std::span<const std::uint64_t> row_revisions;  // of `frame`, when it is the surface's own
  const terminal::ThemeTokens* theme = nullptr;
  std::string font_family;
  std::uint16_t hidden_left_columns = 0;
  std::uint16_t first_visible_row = 1;
  std::uint16_t rows = 0;  // rows to paint at most
  std::uint16_t cols = 0;  // visible columns
  float font_size = 13;
  float cell_width = 8;
  float line_height = 16;
  float grid_x = 0, grid_y = 0;       // the grid's top-left corner inside the parent
  float left_pad = 0, right_pad = 0;  // px of padding beside the grid the rows reach into
  float top_inset = 0;                // px above the first row (a lone pane's top edge row)
  float bottom_inset = 0;             // px below the last row (the bottom edge row)
  float activity = 1;
  float cursor_phase = 1;
  float corner_radius = 8;
  const PaneFrameSet* frames = nullptr;  // laid out from the shown screen
  bool pane_gaps = false;
  std::optional<korvo_ui::Element> toolbar_content;
};

// The rows painted: first_visible_row up to, not including, min(first + rows, height − 1); the
// daemon's status row, the last, is never painted.
std::uint16_t painted_row_end(const korvo_protocol::frame::FrameData& frame,
                              std::uint16_t first_visible_row, std::uint16_t rows);

// The frames the chrome draws: the layout's, or with pane gaps and no layout frames a lone
// frame over the visible region (columns hidden_left_columns on, rows first_visible_row to the
// last painted); none while nothing is visible.
struct ChromeFrames {
  std::vector<terminal::FrameRect> frames;
  std::optional<terminal::FrameRect> bounds;
  terminal::FrameLayout placed;  // the shifts the rows and cards use
  bool lone = false;
};
ChromeFrames chrome_frames(const PaneRenderInputs& in);

// The grid's element (id "korvo-pane-grid"), placed absolutely at the grid origin with the
// painted rows' size; the chrome reaches out of it into the padding. Brings `surface` up to
// date at `dpr`.
korvo_ui::Element render_pane(PaneRenderInputs in, std::shared_ptr<terminal::PaneSurface> surface,
                              double dpr);

}  // namespace korvo::gui
