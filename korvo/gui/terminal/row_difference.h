// korvo/gui/terminal/row_difference.h — where a rebuilt row's display list draws differently
// from the one it replaces, when that is only some cells' ASCII letters: a full-screen program
// that rewrites a clock or a counter, or a spinner, changes a few cells of a row, and the row's
// repaint can then stay on those cells. No Qt.
//   if (auto spans = changed_spans(before, after)) for (RowSpan s : *spans) repaint(s.left, s.right);
#pragma once

#include "korvo/gui/terminal/row_display.h"

#include <optional>
#include <vector>

namespace korvo::gui::terminal {

// A range of x in a display list's coordinates.
struct RowSpan {
  float left = 0, right = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// Where `after` draws other letters than `before`, one span per text run that changed (from its
// first changed cell to its last), left to right, when everything else (backgrounds, selection,
// cursor, fills, box drawing, every text run's place, colour and mods, every non-ASCII run) is
// the same; none when nothing differs; nullopt when more than letters changed: repaint the row.
// The spans cover the cells, not their glyphs' ink, which may reach past them.
std::optional<std::vector<RowSpan>> changed_spans(const RowDisplayList& before,
                                                  const RowDisplayList& after);

}  // namespace korvo::gui::terminal
