// korvo/gui/tab_renumber.cpp — tab numbers and slide offsets of a tab move.
#include "korvo/gui/tab_renumber.h"

#include <cmath>

namespace korvo::gui {

std::uint16_t renumber_tab(std::uint16_t n, std::uint16_t from, std::uint16_t to) {
  if (from == to) return n;
  if (n == from) return to;
  if (from < to && from < n && n <= to) return static_cast<std::uint16_t>(n - 1);
  if (to < from && to <= n && n < from) return static_cast<std::uint16_t>(n + 1);
  return n;
}

std::vector<std::optional<float>> tab_slide_offsets(std::span<const TabPlace> before,
                                                    std::span<const std::size_t> order_after) {
  std::vector<std::optional<float>> offsets(before.size());
  if (before.empty()) return offsets;
  auto settled_left = [](const TabPlace& p) { return p.left - p.offset; };
  const float gap = before.size() > 1
                        ? settled_left(before[1]) - (settled_left(before[0]) + before[0].width)
                        : 0.0f;
  float left = settled_left(before[0]);
  for (std::size_t index : order_after) {
    // An index the caller got wrong is skipped rather than read past the places.
    if (index >= before.size()) continue;
    const TabPlace& place = before[index];
    const float shift = place.left - left;
    if (std::fabs(shift) >= kTabSlideMinimum) offsets[index] = shift;
    left += place.width + gap;
  }
  return offsets;
}

}  // namespace korvo::gui
