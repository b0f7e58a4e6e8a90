/*
 * Keeps a pane selection as two grid cells and turns it into text from a screen. Both ends pass
 * through the same clamp when they are set, so reading the text can rely on the bounds for its
 * columns. The screen is given only when the text is read and may be smaller than the selection,
 * so rows and columns are limited again there.
 */
#include "korvo/gui/text_input/selection.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

GridCell clamp_into(std::uint16_t col, std::uint16_t row, const std::optional<GridRect>& bounds) {
  if (!bounds) return {col, row};
  assert(bounds->min_col <= bounds->max_col && bounds->min_row <= bounds->max_row && "min <= max");
  // Bounds come only from the pane interior and select-all; order them anyway so a bad
  // rectangle cannot make std::clamp misbehave.
  const auto lo_col = std::min(bounds->min_col, bounds->max_col);
  const auto hi_col = std::max(bounds->min_col, bounds->max_col);
  const auto lo_row = std::min(bounds->min_row, bounds->max_row);
  const auto hi_row = std::max(bounds->min_row, bounds->max_row);
  return {std::clamp(col, lo_col, hi_col), std::clamp(row, lo_row, hi_row)};
}

// Runs on one row before it is joined, so it removes padding but never the line breaks between
// rows; a blank row becomes an empty line.
void trim_trailing_white_space(std::string& piece) {
  while (!piece.empty()) {
    const auto last = korvo_client::unicode::decode_before(piece, piece.size());
    if (!korvo_client::unicode::is_white_space(last.code_point)) break;
    piece.resize(piece.size() - last.length);
  }
}

}  // namespace

Selection Selection::start(std::uint16_t col, std::uint16_t row, std::optional<GridRect> bounds) {
  Selection s;
  s.bounds = bounds;
  s.anchor = s.head = clamp_into(col, row, bounds);
  return s;
}

bool Selection::extend(std::uint16_t col, std::uint16_t row) {
  const GridCell cell = clamp_into(col, row, bounds);
  // Compared after clamping, so dragging further outside the pane reports no movement.
  if (cell == head) return false;
  head = cell;
  return true;
}

std::string Selection::text(const korvo_protocol::frame::FrameData& screen) const {
  if (screen.width == 0 || screen.height == 0) return {};
  // A drag may go up or left; ordering by row and then column makes both directions read the same
  // cells.
  const bool head_first =
      head.row < anchor.row || (head.row == anchor.row && head.col < anchor.col);
  const GridCell first = head_first ? head : anchor;
  const GridCell last = head_first ? anchor : head;
  const std::uint32_t last_row = std::min<std::uint32_t>(last.row, screen.height - 1u);
  const std::uint32_t width_last = screen.width - 1u;
  std::string out;
  for (std::uint32_t row = first.row; row <= last_row; ++row) {
    std::uint32_t from = row == first.row ? first.col : (bounds ? bounds->min_col : 0u);
    // Tested against the unclamped last.row: if the selection ends below the screen, the final
    // visible row is read to its full width. With 3 rows and a head at row 40, row 2 is not row 40
    // and runs to the right edge.
    std::uint32_t to = row == last.row ? last.col : (bounds ? bounds->max_col : width_last);
    to = std::min(to, width_last);
    std::string piece;
    for (std::uint32_t col = from; col <= to; ++col) {
      const std::size_t index = static_cast<std::size_t>(row) * screen.width + col;
      // A cell list shorter than width times height adds nothing for the absent cells, not even
      // spaces.
      if (index >= screen.cells.size()) continue;
      const std::string_view symbol = screen.cells[index].symbol;
      piece += symbol.empty() ? std::string_view(" ") : std::string_view(symbol);
    }
    trim_trailing_white_space(piece);
    out += piece;
    if (row != last_row) out += '\n';
  }
  return out;
}

}  // namespace korvo::gui::text_input
