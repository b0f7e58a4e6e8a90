// korvo/gui/terminal/row_display.h — one segment of one terminal row turned into a display list:
// background runs, the selection highlight, the cursor block, text runs, block-element spans,
// box-drawing shapes and the padding fills, in the order they are painted. Plain data with exact
// float colours, so two lists built from the same inputs compare equal and the cache can tell
// when a row must be painted again.
//   RowRequest req{.frame = &frame, .theme = &theme, .row = 3, .segment_count = frame.width, ...};
//   RowDisplayList list = render_terminal_row(req);
#pragma once

#include "korvo/gui/terminal/box_drawing.h"
#include "korvo/gui/terminal/pane_frames.h"
#include "korvo/gui/terminal/theme_tokens.h"
#include "korvo_protocol/frame.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korvo::gui::terminal {

// Attribute bits of `CellData::mods` the renderer reads; the others are carried and ignored.
inline constexpr std::uint16_t kModBold = 1u << 0;
inline constexpr std::uint16_t kModItalic = 1u << 2;
inline constexpr std::uint16_t kModUnderline = 1u << 3;
inline constexpr std::uint16_t kModInverse = 1u << 6;

// A pane's text selection. Anchor and head are (column, row) and are ordered by (row, column)
// before use; the range includes both ends.
struct Selection {
  enum Mode : std::uint16_t { kStream = 0, kStreamInRect = 1, kNone = 2 };
  std::uint16_t mode = kNone;
  FrameRect bounds;  // confines a kStreamInRect selection
  std::pair<std::uint16_t, std::uint16_t> anchor{}, head{};
  friend bool operator==(const Selection&, const Selection&) = default;
};

// The selected columns of `row` (first, last; inclusive), or nullopt.
std::optional<std::pair<std::uint16_t, std::uint16_t>> selected_columns(const Selection& sel,
                                                                        std::uint16_t frame_width,
                                                                        std::uint32_t row);

// The inputs of one row segment. Pointers are borrowed for the call.
struct RowRequest {
  const korvo_protocol::frame::FrameData* frame = nullptr;
  std::span<const FrameRect> frames;  // the tab's pane frames
  std::optional<FrameRect> frames_bounds;
  std::uint16_t row = 0;
  const ThemeTokens* theme = nullptr;
  float font_size = 13;
  Selection selection;
  std::uint16_t segment_start = 0;
  std::uint16_t segment_count = 0;
  bool framed = false;
  float cell_width = 8, cell_height = 16;
  float opacity = 1;
  float left_pad = 0, right_pad = 0;
  float cursor_phase = 1;   // 1 fully shown, 0 hidden
  float corner_radius = 8;  // the appearance's corner radius
  // Stands for every cell the row's display reads (see row_inputs_revision); 0: unknown, the
  // cells are compared.
  std::uint64_t row_revision = 0;
};

struct ColorRect {
  RectF rect;  // px, relative to the segment's left edge and the row's top
  Rgba color;
  friend bool operator==(const ColorRect&, const ColorRect&) = default;
};

struct RoundedRect {
  RectF rect;
  Rgba color;
  float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;  // radii
  friend bool operator==(const RoundedRect&, const RoundedRect&) = default;
};

// A text box. It spans `left`..`right` and is two rows tall, centred on the row, so that glyphs
// may reach half a cell above and below it.
struct TextItem {
  std::string text;  // UTF-8; empty symbols already replaced by " "
  std::uint16_t column = 0;
  std::uint16_t columns = 1;  // cells the run covers (at least 1)
  float left = 0, right = 0;
  Rgba color;
  std::uint16_t mods = 0;  // bold, italic, underline; inverse already applied
  bool ascii = false;      // a run of merged single-width ASCII cells, drawn one glyph per cell
  friend bool operator==(const TextItem&, const TextItem&) = default;
};

struct StrokeItem {
  BoxPath path;
  Rgba color;
  float width = 1;
  friend bool operator==(const StrokeItem&, const StrokeItem&) = default;
};

// Everything one segment draws, front-most last.
struct RowDisplayList {
  float width = 0;   // (frame width - segment start) × cell width, 0 past the frame's width
  float height = 0;  // one cell height
  float cell_width = 0;
  std::vector<ColorRect> backgrounds;
  std::optional<RoundedRect> selection;
  std::optional<RoundedRect> cursor;
  std::vector<TextItem> texts;
  std::vector<ColorRect> blocks;     // block elements, edges on whole pixels
  std::vector<ColorRect> box_rects;  // box-drawing rectangles
  std::vector<StrokeItem> strokes;   // box-drawing curves and diagonals
  std::optional<ColorRect> left_fill;
  std::optional<ColorRect> right_fill;
  friend bool operator==(const RowDisplayList&, const RowDisplayList&) = default;
};

// The colours of a cell: text, background, and its mods with the inverse bit cleared. The
// background word is first pulled towards `bg` when it lies within 0.12 (Euclidean RGB distance)
// of the theme's `remap_from`, fully at distance 0; then the cursor and inverse rules pick the
// pair.
struct CellColors {
  Rgba text;
  Rgba background;
  std::uint16_t mods = 0;
};
CellColors run_color(const korvo_protocol::frame::CellData& cell, const ThemeTokens& theme,
                     bool cursor, bool selected);

// The number that changes whenever a cell that row `row`'s display reads changes, from the
// surface's row revisions (renewed with a row's cells, never reused, always growing): the row's
// own, and for rows 1 and 2 the newest of rows 1 to 3, which the row filter reads. 0 (unknown)
// when `revisions` does not cover the frame or marks a row it reads as unknown.
std::uint64_t row_inputs_revision(std::span<const std::uint64_t> revisions, std::uint16_t row,
                                  std::uint16_t frame_height);

// The row filter: on rows 1 and 2, the daemon's expand marker (U+2921 in the last four cells of
// row 1) and the coloured cells behind it are blanked onto row 3's background. Returns the
// rewritten segment cells, or nullopt when the frame's own cells stand.
std::optional<std::vector<korvo_protocol::frame::CellData>> text_runs(
    const korvo_protocol::frame::FrameData& frame, std::uint16_t row, std::uint16_t segment_start,
    std::span<const korvo_protocol::frame::CellData> cells);

// The visible cells of the request's segment (before the row filter).
std::span<const korvo_protocol::frame::CellData> segment_cells(const RowRequest& req);

// The display list of one row segment. `cells` are the segment's cells after the row filter;
// the second form applies the filter itself.
RowDisplayList render_terminal_row(const RowRequest& req,
                                   std::span<const korvo_protocol::frame::CellData> cells);
RowDisplayList render_terminal_row(const RowRequest& req);

}  // namespace korvo::gui::terminal
