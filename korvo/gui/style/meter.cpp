// korvo/gui/style/meter.cpp — the meter fill.
#include "korvo/gui/style/meter.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/style/internal/quad.h"

namespace korvo::gui::style {
// The fraction and colour are captured by value in the paint closure, so each call fixes its own
// target, while the glide itself lives in the element state found by key.
korvo_ui::Element meter_fill(Rgba color, float fraction) {
  auto touch = [](korvo_ui::Window& w, const std::string& key) {
    w.element_state<MeterState>(key, [] { return MeterState{}; });
  };
  auto paint = [color, fraction](const QRectF& b, const internal::CanvasFrame& f, QPainter& p,
                                 korvo_ui::Window& w) {
    MeterState& st = w.element_state<MeterState>(f.key, [] { return MeterState{}; });
    // One test serves twice below: it decides whether a new fraction restarts the glide and
    // whether the shown value still needs another frame.
    auto apart = [](float a, float c) { return std::fabs(a - c) > kMeterTolerance; };
    Shown<float> shown = step_transition(
        st.motion, fraction, w.frame_time(), kMeterDuration, ease_out_cubic,
        w.app().reduced_motion(), [](float a, float c, float t) { return a + (c - a) * t; }, apart,
        apart);
    // Must come before the early return. A bar going from 0 to 0.4 shows 0 on the paint that
    // starts the glide, and without this request it would stop there.
    if (shown.moving) w.request_animation_frame();
    // The negated form also returns for NaN, which a plain "<= 0" test would let through.
    if (!(shown.value > 0)) return;
    const float width = static_cast<float>(b.width()), height = static_cast<float>(b.height());
    // In a 200 by 6 bar, 0.4 gives 80, 0.01 gives 2 and is raised to 6, and 1.2 gives 240 and is
    // cut to 200. The cut comes last, so a bar narrower than it is high never overflows.
    const float pill = std::min(std::max(width * shown.value, height), width);
    const QRectF r(b.x(), b.y(), pill, height);
    internal::fill_quad(p, r, internal::uniform_radii(std::min(height / 2, 9999.0f), r), color);
  };
  return internal::covering_canvas("korvo-meter", ":meter", std::move(touch), std::move(paint));
}

}  // namespace korvo::gui::style
