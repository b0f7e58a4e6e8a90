// korvo_ui/animation.cpp — easing curves and progress.
#include "korvo_ui/animation.h"

#include <algorithm>
#include <cmath>

namespace korvo_ui {

// Turns elapsed time into eased progress: the time becomes a fraction of the duration, is clamped
// to 0..1 and then goes through the chosen curve.
float linear(float t) { return t; }
float ease_in_quad(float t) { return t * t; }
float ease_out_quad(float t) { return 1 - (1 - t) * (1 - t); }
float ease_in_out(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }
float ease_out_cubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float ease_out_quint(float t) { return 1 - std::pow(1 - t, 5.0f); }

float Animation::progress(Duration elapsed) const {
  if (duration <= Duration::zero()) return 1.0f;
  double t = std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(duration);
  t = std::clamp(t, 0.0, 1.0);
  // A null easing acts as linear; the wider clamp leaves a curve room to overshoot.
  return easing ? std::clamp(easing(static_cast<float>(t)), -1.0f, 2.0f) : static_cast<float>(t);
}

}  // namespace korvo_ui
