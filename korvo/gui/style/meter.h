// korvo/gui/style/meter.h — the meter fill: the "korvo-meter" element that draws the filled pill
// of a horizontal progress bar from its left edge and glides to a new fraction when the value
// changes. The bar's track (background, size, rounding) is the parent the fill covers.
//   div().relative().w(px(200)).h(px(6)).bg(track).child(meter_fill(theme.accent, 0.4f))
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// How long the pill takes to reach a new fraction.
inline constexpr std::chrono::milliseconds kMeterDuration{420};
// Fractions closer than one float epsilon are the same value (no restart, no further frame).
inline constexpr float kMeterTolerance = 1.1920929e-7f;

// The meter's element state: the glide in progress (none until the first paint).
struct MeterState {
  std::optional<Transition<float>> motion;
};

// The "korvo-meter" element. Paints nothing while the shown fraction is not above 0; otherwise a
// pill of the bar's height whose width is W × fraction, but at least H (a small value still shows
// a round dot) and at most W. A change glides over 420 ms (ease-out cubic) from the fraction on
// screen; with reduced motion it shows at once.
korvo_ui::Element meter_fill(Rgba color, float fraction);

}  // namespace korvo::gui::style
