// korvo/gui/style/motion.cpp — the curves, the fade wrappers and colour blending.
#include "korvo/gui/style/motion.h"

#include "korvo/gui/layout_springs.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui::style {
namespace {

// NaN is caught first because every comparison with it is false, so std::clamp would hand it back
// unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float ease_out_quint(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u * u;
}

float ease_out_cubic(float t) {
  float u = 1 - t;
  return 1 - u * u * u;
}

float spring_ease(float t) { return spring_progress(t); }

float progress(Instant now, Instant start, Duration duration) {
  // Tested before the duration, so even a zero-length transition reads 0 at its own start instant
  // and 1 at any later one.
  if (now <= start) return 0;
  // Keeps a zero duration out of the division below, and a negative one from giving negative
  // progress.
  if (duration <= Duration::zero()) return 1;
  using Seconds = std::chrono::duration<double>;
  // Both spans become seconds in double and only the quotient is narrowed, so 50 ms of 100 ms
  // gives 0.5 whatever the clock's tick.
  return static_cast<float>(std::chrono::duration_cast<Seconds>(now - start).count() /
                            std::chrono::duration_cast<Seconds>(duration).count());
}

korvo_ui::Animation with_ease_out(korvo_ui::Animation a) {
  a.easing = ease_out_quint;
  return a;
}

korvo_ui::Element animated_fade(std::string id, korvo_ui::Element container) {
  return std::move(container).with_animation(
      std::move(id), korvo_ui::Animation{kFadeInDuration, ease_out_quint},
      [](korvo_ui::Element e, float t) { return std::move(e).opacity(t); });
}

korvo_ui::Element animated_linear_fade(std::string id, Duration duration,
                                       korvo_ui::Element container) {
  return std::move(container).with_animation(
      std::move(id), korvo_ui::Animation{duration, korvo_ui::linear},
      [](korvo_ui::Element e, float t) { return std::move(e).opacity(t); });
}

Rgba clamped(const Rgba& c) { return Rgba{clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

Rgba blend(const Rgba& from, const Rgba& to, float t) {
  Rgba a = clamped(from), b = clamped(to);
  // Runs on clamped values, so a negative or NaN alpha counts as transparent too. If both ends are
  // transparent, the first takes the second's colour and the next line changes nothing.
  if (a.a == 0) a = Rgba{b.r, b.g, b.b, 0};
  if (b.a == 0) b = Rgba{a.r, a.g, a.b, 0};
  // Only the ends are clamped, not t: a t outside 0 to 1 extrapolates and can leave the channel
  // range.
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

}  // namespace korvo::gui::style
