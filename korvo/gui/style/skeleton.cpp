// korvo/gui/style/skeleton.cpp — the skeleton box, its pulse and the skeleton rows.
#include "korvo/gui/style/skeleton.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

// Rows are this much taller than the interface font size, and at least 8 px.
constexpr float kRowExtra = 15;
constexpr float kMinRow = 8;
// A progress this close below a whole rise counts as that rise's end, so rounding in the clock's
// ratio (6 × 1/6 landing a hair under 1) shows the rest level rather than the peak.
constexpr float kRiseSnap = 1e-4f;

}  // namespace

float skeleton_opacity(float progress) {
  const float rises = kSkeletonRises * std::clamp(progress, 0.0f, 1.0f);
  const float part = std::max(rises - std::floor(rises + kRiseSnap), 0.0f);
  return kSkeletonRest + kSkeletonLift * part;
}

korvo_ui::Element skeleton(std::string id, const Theme& theme, korvo_ui::Length width,
                           float height) {
  korvo_ui::Animation pulse{kSkeletonPulse, korvo_ui::linear};
  pulse.still_when_reduced = true;
  std::string pulse_id = id;
  return korvo_ui::div()
      .id(std::move(id))
      .w(width)
      .h(px(height))
      .flex_shrink_0()
      .rounded_full()
      .bg(to_hsla(theme.panel_dim))
      .with_animation(std::move(pulse_id), pulse, [](korvo_ui::Element e, float p) {
        return std::move(e).opacity(skeleton_opacity(p));
      });
}

std::vector<korvo_ui::Element> skeleton_lines(const Theme& theme, const Appearance& appearance,
                                              const std::string& prefix, float bar_height,
                                              std::span<const float> widths, std::size_t first,
                                              std::size_t last, std::size_t first_index) {
  std::vector<korvo_ui::Element> rows;
  last = std::min(last, widths.size());
  if (first >= last) return rows;
  rows.reserve(last - first);
  const float row_height = std::max(appearance.ui_font_size + kRowExtra, kMinRow);
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t index = first_index + (i - first);
    rows.push_back(korvo_ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .px(korvo_ui::rem(0.5))
                       .h(px(row_height))
                       .child(skeleton(prefix + "-" + std::to_string(index), theme,
                                       korvo_ui::relative(widths[i]), bar_height)));
  }
  return rows;
}

}  // namespace korvo::gui::style
