// korvo/gui/style/knob.cpp — the toggle knob.
#include "korvo/gui/style/knob.h"

#include <algorithm>

#include "korvo/gui/style/internal/quad.h"

namespace korvo::gui::style {
// Draws the knob with two callbacks given to the covering canvas: touch reaches the state at
// prepaint to keep it alive, and paint steps the slide held there and fills the circle. Both must
// use the same key and the same KnobState type.
korvo_ui::Element toggle_knob(korvo_ui::Hsla on_color, korvo_ui::Hsla off_color, bool on) {
  auto touch = [](korvo_ui::Window& w, const std::string& key) {
    w.element_state<KnobState>(key, [] { return KnobState{}; });
  };
  auto paint = [on_color, off_color, on](const QRectF& b, const internal::CanvasFrame& f,
                                         QPainter& p, korvo_ui::Window& w) {
    KnobState& st = w.element_state<KnobState>(f.key, [] { return KnobState{}; });
    auto apart = [](float a, float c) { return a != c; };
    Shown<float> shown = step_transition(
        st.motion, on ? 1.0f : 0.0f, w.frame_time(), kKnobDuration, ease_out_cubic,
        w.app().reduced_motion(), [](float a, float c, float t) { return a + (c - a) * t; }, apart,
        apart);
    // Asked for only while sliding, so a resting knob causes no further frames.
    if (shown.moving) w.request_animation_frame();
    const Rgba color = blend(to_rgba(off_color), to_rgba(on_color), shown.value);
    // A track 40 wide leaves 40 - 16 - 4 = 20 of travel, so the left edge runs from 2 to 22; a
    // track under 20 wide leaves none.
    const double travel = std::max(b.width() - kKnobSize - 2 * kKnobInset, 0.0);
    const QRectF r(b.x() + kKnobInset + travel * shown.value, b.y() + (b.height() - kKnobSize) / 2,
                   kKnobSize, kKnobSize);
    internal::fill_quad(p, r, internal::uniform_radii(kKnobSize / 2, r), color);
  };
  return internal::covering_canvas("korvo-knob", ":knob", std::move(touch), std::move(paint));
}

}  // namespace korvo::gui::style
