// korvo/gui/text_input/selection.h — a text selection in a terminal pane, in grid cells of the
// shown screen. A selection that starts inside a pane keeps both ends within that pane's
// interior, so a drag never runs across a border into the neighbouring pane.
//   Selection s = Selection::start(col, row, pane_interior);
//   if (s.extend(col2, row2)) redraw();
//   clipboard = s.text(screen);
// A plain value; UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo_protocol/frame.h"

namespace korvo::gui::text_input {

// Four inclusive grid indices; min never exceeds max.
struct GridRect {
  std::uint16_t min_col = 0;
  std::uint16_t min_row = 0;
  std::uint16_t max_col = 0;
  std::uint16_t max_row = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

struct GridCell {
  std::uint16_t col = 0;
  std::uint16_t row = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct Selection {
  std::optional<GridRect> bounds;  // when present, both ends stay inside it
  GridCell anchor;
  GridCell head;

  // An empty selection at the cell, clamped into `bounds`.
  static Selection start(std::uint16_t col, std::uint16_t row, std::optional<GridRect> bounds);

  // Moves the head to the cell (clamped into `bounds`); true when it moved. The anchor stays.
  bool extend(std::uint16_t col, std::uint16_t row);

  // The selected text in reading order: rows joined by "\n", each without trailing white space,
  // empty cells (a blank, the second half of a wide character) read as one space.
  std::string text(const korvo_protocol::frame::FrameData& screen) const;
};

}  // namespace korvo::gui::text_input
