// korvo/gui/line_marks.cpp — a review row's gutter flags by binary search.
#include "korvo/gui/line_marks.h"

#include <algorithm>
#include <limits>

namespace korvo::gui {
namespace {

// The 0-based form of a 1-based line; 0 (no line) stays 0.
std::uint64_t zero_based(std::uint64_t line) { return line > 0 ? line - 1 : 0; }

// Whether `marks` holds a value from `low` to `high`, both included.
bool has_mark_in(std::span<const std::uint64_t> marks, std::uint64_t low, std::uint64_t high) {
  const auto it = std::lower_bound(marks.begin(), marks.end(), low);
  return it != marks.end() && *it <= high;
}

}  // namespace

RowMarks line_range_has_mark(std::span<const LineSpan> rows, std::size_t row,
                             std::span<const LineSpan> changed,
                             std::span<const std::uint64_t> marks) {
  if (row >= rows.size()) return {};
  const std::uint64_t s = zero_based(rows[row].start);
  const std::uint64_t e = zero_based(rows[row].end);
  const std::uint64_t p = row > 0 ? rows[row - 1].end : 0;
  const bool last = row + 1 == rows.size();

  RowMarks out;
  const auto range = std::partition_point(changed.begin(), changed.end(),
                                          [s](const LineSpan& c) { return c.end <= s; });
  out.changed = range != changed.end() && range->start <= e;
  // Only marks from the previous row's end on count, so every bound starts at p or later;
  // s + 1 and e + 1 cannot wrap since both are at most 2^64 − 2.
  out.mark_before = has_mark_in(marks, p, s);
  out.mark_inside = has_mark_in(marks, std::max(p, s + 1), e);
  out.mark_after =
      last && has_mark_in(marks, std::max(p, e + 1), std::numeric_limits<std::uint64_t>::max());
  return out;
}

}  // namespace korvo::gui
