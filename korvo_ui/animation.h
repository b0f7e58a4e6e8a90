// korvo_ui/animation.h — one-shot animations keyed by an id, and easing curves.
//   div().id("korvo-toast").with_animation("toast-in-7", Animation{140ms, ease_out_quad},
//       [](Element e, float t) { return std::move(e).opacity(t); })
// plays once for the id "toast-in-7"; a re-render with the same id keeps its clock, a new id starts
// over. While it runs the window requests frames; once done it renders at t = 1 and stops asking.
#pragma once

#include "korvo_ui/clock.h"

#include <chrono>

namespace korvo_ui {

using Easing = float (*)(float);

float linear(float t);
float ease_in_quad(float t);
float ease_out_quad(float t);
float ease_in_out(float t);  // cubic in-out
float ease_out_cubic(float t);
float ease_out_quint(float t);

struct Animation {
  Duration duration = std::chrono::milliseconds(200);
  Easing easing = linear;
  // While the app's motion is reduced the animation is left out: the element renders as built,
  // its step is not applied and no frames are asked for (a loading pulse, which only decorates).
  bool still_when_reduced = false;

  // The eased progress at `elapsed` since the start, in 0..1; 1 at and after the duration.
  float progress(Duration elapsed) const;
};

}  // namespace korvo_ui
