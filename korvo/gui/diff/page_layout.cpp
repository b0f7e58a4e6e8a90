/*
 * Turns the page width, font size, stored list width and layout mode into a PageArrangement. The
 * list width is settled before the split, because the Auto choice subtracts it from the page
 * width.
 */
#include "korvo/gui/diff/page_layout.h"

#include <algorithm>

namespace korvo::gui::diff {
namespace {

constexpr float kListMin = 180;
constexpr float kBodyMin = 360;
constexpr float kDefaultListExtra = 267;
constexpr float kBodyChrome = 80;  // gutters, marks and padding of the two halves
constexpr float kColumnShare = 0.6f;

}  // namespace

float side_list_width(float width, float ui_size, std::optional<float> stored) {
  if (!stored) return ui_size + kDefaultListExtra;
  // The upper bound is raised to kListMin because clamp needs low <= high: at width 500 the bound
  // would be 140, so 180 is used.
  return std::clamp(*stored, kListMin, std::max(width - kBodyMin, kListMin));
}

PageArrangement arrange_page(float width, float ui_size, std::optional<float> stored_width,
                             diff_model::DiffLayout layout) {
  PageArrangement out;
  out.side_by_side = width >= kSideBySideWidth;
  if (out.side_by_side) out.list_width = side_list_width(width, ui_size, stored_width);
  switch (layout) {
    case diff_model::DiffLayout::Split:
      out.split = true;
      break;
    case diff_model::DiffLayout::Stack:
      out.split = false;
      break;
    case diff_model::DiffLayout::Auto: {
      const float column = std::max(kColumnShare * std::max(ui_size - 1, 8.0f), 1.0f);
      // At 1400 px and font 13: (1400 - 280 - 80) / 2 / 7.2 = 72 columns, so Auto splits.
      out.split = (width - out.list_width - kBodyChrome) * 0.5f / column >= kSplitColumns;
      break;
    }
  }
  return out;
}

}  // namespace korvo::gui::diff
