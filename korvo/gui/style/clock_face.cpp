/*
 * Lays out an hour-by-hour activity chart as absolutely placed children of one fixed-size root.
 * The geometry is worked out first from the width and the axis text size, and the dots, centred
 * lines and axis labels all take their positions from it. The peak is also found before the loop,
 * since it overrides the size and colour that an hour's own value would give. Nothing is kept
 * between calls: the element is rebuilt from its arguments.
 */
#include "korvo/gui/style/clock_face.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvo::gui::style {
namespace {

using korvo_ui::px;
constexpr float kPi = std::numbers::pi_v<float>;
// cos(π + 12π / 23): where hour 12 sits, as a share of the radius.
constexpr float kNoonFactor = 0.06824241f;

// The box is 5 fs wide and centred on `centre_x`, so the text stays centred whatever its length.
// For the end labels it can reach past the root: at width 300 and fs 10 the first box starts at 11
// − 25 = −14.
korvo_ui::Element axis_label(const std::string& text, const Theme& theme, float fs, float centre_x,
                             float top) {
  const float w = 5 * fs;
  return korvo_ui::div()
      .absolute()
      .top(px(top))
      .left(px(centre_x - w / 2))
      .w(px(w))
      .h(px(1.4f * fs))
      .flex()
      .items_center()
      .justify_center()
      .text_size(px(fs))
      .text_color(to_hsla(theme.muted))
      .child(korvo_ui::text(text));
}

}  // namespace

// For width 300 and fs 10: pad 9, radius 139, centre (150, 148), arc height 165 and hit size about
// 19. The pad equals the peak dot's radius, so a peak at the top of the arc still fits inside the
// root.
ClockGeometry clock_geometry(float width, float axis_size) {
  ClockGeometry g;
  g.pad = 0.03f * width;
  g.cx = 0.5f * width;
  g.radius = 0.5f * width - g.pad - 2;
  g.cy = g.pad + g.radius;
  g.arc_height = 2 * g.pad + g.radius + 0.8f * axis_size;
  g.hit_min = kPi * g.radius / 23;
  return g;
}

std::optional<int> peak_hour(const std::array<float, 24>& values) {
  std::optional<int> peak;
  for (int h = 0; h < 24; ++h) {
    const float v = values[static_cast<std::size_t>(h)];
    // With equal values at hours 9 and 14, >= moves the peak on to 14. A NaN fails v > 0 and
    // cannot become the peak.
    if (v > 0 && (!peak || v >= values[static_cast<std::size_t>(*peak)])) peak = h;
  }
  return peak;
}

// `value` is meant as a share from 0 to 1 and is not clamped. At width 300 the peak's radius is 9,
// a value of 0.5 gives 5.475, a value of 1 that is not the peak gives 7.65, and an idle hour gives
// 2.4.
HourDot hour_dot(const Theme& theme, float width, float value, bool peak) {
  if (peak) return {width * 0.03f, theme.accent};
  if (value > 0) {
    const float small = width * 0.011f;
    return {small + (0.85f * width * 0.03f - small) * value,
            theme.accent.with_alpha_scaled(0.2f * value + 0.38f)};
  }
  return {width * 0.008f, theme.muted.with_alpha_scaled(0.28f)};
}

korvo_ui::Element clock_face(std::string id, const Theme& theme, const ClockFaceSizes& sizes,
                             const std::array<float, 24>& values,
                             const std::array<std::string, 2>& lines,
                             const std::array<std::string, 3>& axis,
                             std::span<const SharedTooltip> tooltips, float width) {
  const float fs = sizes.axis;
  const ClockGeometry g = clock_geometry(width, fs);
  const std::optional<int> peak = peak_hour(values);

  auto root = korvo_ui::div()
                  .id(std::move(id))
                  .relative()
                  .flex_shrink_0()
                  .w(px(width))
                  .h(px(g.arc_height + 1.4f * fs));

  for (int h = 0; h < 24; ++h) {
    // Runs from π at the left end to 2π at the right. The sine is negative in between and y grows
    // downwards, so the dots rise above the centre.
    const float theta = kPi + static_cast<float>(h) * kPi / 23;
    const HourDot dot = hour_dot(theme, width, values[static_cast<std::size_t>(h)], peak == h);
    // The hit square is at least as wide as the dot spacing, so small dots are as easy to point at
    // as large ones: at width 300 it is about 19 px even for an idle dot 4.8 px across.
    const float s = std::max(2 * dot.radius, g.hit_min);
    auto hit = korvo_ui::div()
                   .id(fmt::format("korvo-clock-hit-{}", h))
                   .absolute()
                   .top(px(g.cy + g.radius * std::sin(theta) - s / 2))
                   .left(px(g.cx + g.radius * std::cos(theta) - s / 2))
                   .w(px(s))
                   .h(px(s))
                   .flex()
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .child(korvo_ui::div()
                              .w(px(2 * dot.radius))
                              .h(px(2 * dot.radius))
                              .rounded_full()
                              .bg(to_hsla(dot.color)));
    const auto index = static_cast<std::size_t>(h);
    // `tooltips` may hold fewer than 24 entries; the hours past its end get a plain hit area. Only
    // the chosen branch runs, so `hit` is moved once.
    root.child(index < tooltips.size() ? with_shared_tooltip(std::move(hit), tooltips[index])
                                       : std::move(hit));
  }

  // The block's bottom stays 0.7 fs below the arc's centre whatever t1 is, and a larger first line
  // grows upwards. With fs 10 and t1 20 at width 300 it is 40 px high, from 115 to 155.
  const float t1 = sizes.first_line;
  const float block_h = 1.4f * fs + 1.3f * t1;
  // The centred lines' box spans the dial's width over the ends of the arc: the pointer goes
  // through it to the hours there.
  root.child(korvo_ui::div()
                 .absolute()
                 .pointer_through()
                 .top(px(0.7f * fs + g.cy - block_h))
                 .left(px(0))
                 .w(px(width))
                 .h(px(block_h))
                 .flex()
                 .flex_col()
                 .items_center()
                 .justify_end()
                 .child(korvo_ui::div()
                            .text_size(px(t1))
                            .text_color(to_hsla(theme.panel_fg))
                            .child(korvo_ui::text(lines[0])))
                 .child(korvo_ui::div()
                            .text_size(px(sizes.second_line))
                            .text_color(to_hsla(theme.muted))
                            .child(korvo_ui::text(lines[1]))));

  root.child(axis_label(axis[0], theme, fs, g.cx - g.radius, g.arc_height));
  // The 24 hours leave 23 gaps, so the middle of the arc falls between hours 11 and 12, and this
  // label sits slightly right of centre to stay under its dot.
  root.child(axis_label(axis[1], theme, fs, g.cx + kNoonFactor * g.radius, g.arc_height));
  root.child(axis_label(axis[2], theme, fs, g.cx + g.radius, g.arc_height));
  return root;
}

}  // namespace korvo::gui::style
