// korvo/gui/style/skeleton.h — loading skeletons: grey, fully round placeholders drawn where text,
// tiles and rows will appear, pulsing slowly while a page waits for its data. The pulse plays once
// (8.4 s) and rests; in energy mode (reduced motion) skeletons stand still at full opacity.
//   row.child(skeleton("korvo-tab-skeleton-tile-" + std::to_string(i), theme, 20, 20));
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The whole pulse: six rises of 1.4 s each, then rest.
inline constexpr std::chrono::milliseconds kSkeletonPulse{8400};
inline constexpr int kSkeletonRises = 6;
// The opacity a skeleton rests at, and how far each rise lifts it.
inline constexpr float kSkeletonRest = 0.55f;
inline constexpr float kSkeletonLift = 0.45f;

// The opacity at pulse progress p (0..1): 0.55 + 0.45 · fract(6p), so 0.55 at the start, at each
// sixth and at the end.
float skeleton_opacity(float progress);

// A `width` × `height` box on `panel_dim`, fully round, pulsing under `id` (the same id keeps its
// pulse across frames; a new id starts it again).
korvo_ui::Element skeleton(std::string id, const Theme& theme, korvo_ui::Length width,
                           float height);
inline korvo_ui::Element skeleton(std::string id, const Theme& theme, float width, float height) {
  return skeleton(std::move(id), theme, korvo_ui::px(width), height);
}

// One row per position in [first, last) of `widths` (fractions of the row; positions past the
// list are left out): a row max(U + 15, 8) px high with 0.5 rem side padding, holding a skeleton
// `bar_height` high whose id is `prefix`, "-" and the row's index (`first_index`, then one more
// per row).
std::vector<korvo_ui::Element> skeleton_lines(const Theme& theme, const Appearance& appearance,
                                              const std::string& prefix, float bar_height,
                                              std::span<const float> widths, std::size_t first,
                                              std::size_t last, std::size_t first_index);

}  // namespace korvo::gui::style
