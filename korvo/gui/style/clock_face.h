// korvo/gui/style/clock_face.h — the hour arc chart ("PROMPTS BY HOUR"): 24 dots on an upper half
// circle, hour 0 at the left end to hour 23 at the right, sized and shaded by each hour's
// activity, the busiest hour largest in full colour; two centred lines inside the arc, three
// axis labels under it, and a hit area per hour carrying the caller's tooltip. Static: nothing
// animates.
//   page.child(clock_face("korvo-stats-hours", theme, sizes, values, lines, axis, tips, 300));
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "korvo/gui/style/shared_tooltip.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

struct ClockFaceSizes {
  float first_line = 0;  // t1
  float second_line = 0;
  float axis = 0;  // fs
};

// The chart's geometry for a width D and the axis label size fs.
struct ClockGeometry {
  float pad = 0;         // 0.03 D
  float cx = 0, cy = 0;  // the arc's centre
  float radius = 0;      // 0.5 D − pad − 2
  float arc_height = 0;  // 2 pad + R + 0.8 fs
  float hit_min = 0;     // π R / 23: the spacing of neighbouring dots
};
ClockGeometry clock_geometry(float width, float axis_size);

// The busiest hour: the largest positive value, the later of equal maxima; none when no value
// is positive.
std::optional<int> peak_hour(const std::array<float, 24>& values);

// The dot of hour `h`: its radius and colour.
struct HourDot {
  float radius = 0;
  Rgba color;
};
HourDot hour_dot(const Theme& theme, float width, float value, bool peak);

korvo_ui::Element clock_face(std::string id, const Theme& theme, const ClockFaceSizes& sizes,
                             const std::array<float, 24>& values,
                             const std::array<std::string, 2>& lines,
                             const std::array<std::string, 3>& axis,
                             std::span<const SharedTooltip> tooltips, float width);

}  // namespace korvo::gui::style
