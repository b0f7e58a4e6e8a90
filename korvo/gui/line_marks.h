// korvo/gui/line_marks.h — which marks a row of a diff or Markdown review carries in its gutter:
// whether the row touches a changed range, and whether a marked line falls before it, inside it
// or (for the last row) after it. Pure, and cheap enough to ask for every visible row each frame.
//   RowMarks marks = line_range_has_mark(rows, i, changed, marked_lines);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvo::gui {

// The lines `start` to `end` of a row, or the range of a change.
struct LineSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// The four gutter flags of one row.
struct RowMarks {
  bool changed = false;      // the row touches a changed range
  bool mark_before = false;  // a marked line lies between the previous row and this one
  bool mark_inside = false;  // a marked line lies inside the row
  bool mark_after = false;   // last row only: a marked line lies after it
  friend bool operator==(const RowMarks&, const RowMarks&) = default;
};

// The flags of `rows[row]`; all false when `row` is past the last row. With s = start − 1 and
// e = end − 1 (0 stays 0) and p = the end of the previous row (0 for the first row):
// - changed: the first range of `changed` with end > s has start ≤ e. `changed` is sorted by
//   end and its ranges do not overlap, so that range is the only one that can touch the row;
// - of the marked lines n ≥ p, `marks` being sorted ascending: mark_before when some n ≤ s,
//   mark_inside when some s < n ≤ e, mark_after (last row only) when some n > e.
// O(log) in the sizes of `changed` and `marks`.
RowMarks line_range_has_mark(std::span<const LineSpan> rows, std::size_t row,
                             std::span<const LineSpan> changed,
                             std::span<const std::uint64_t> marks);

}  // namespace korvo::gui
