// korvo/gui/style/springs.cpp — layout springs, the preview width request and the two-state spring.
#include "korvo/gui/style/springs.h"

#include <algorithm>

namespace korvo::gui::style {
namespace {

// The value of a running spring at `now` over `duration`, not below 0.
float spring_value(Instant start, float from, float to, Instant now, Duration duration) {
  float t = progress(now, start, duration);
  float s = t >= 1 ? 1.0f : spring_ease(t);
  return std::max(from + (to - from) * s, 0.0f);
}

float level(const LayoutSpring& s, Instant now) {
  if (!s.start) return s.target ? 1.0f : 0.0f;
  return spring_value(*s.start, s.from, s.to, now, kLayoutSpringDuration);
}

bool settle_one(LayoutSpring& s, Instant now) {
  if (s.start && now - *s.start >= kLayoutSpringDuration) s.start.reset();
  return !s.start;
}

}  // namespace

bool settle(LayoutMotion& motion, Instant now) {
  // Each spring is settled in its own statement; joined by && in one expression, the first
  // unfinished spring would keep the later ones from being cleared.
  bool right = settle_one(motion.right, now);
  bool left = settle_one(motion.left, now);
  bool width = settle_one(motion.right_width, now);
  return right && left && width;
}

float pulse_level(const LayoutMotion& motion, Instant now) { return level(motion.right, now); }

float pulse_level_soft(const LayoutMotion& motion, Instant now) { return level(motion.left, now); }

void glide_value(LayoutMotion& motion, std::optional<float> width, Instant now) {
  const float base = motion.right_base_width;
  std::optional<float> target;
  if (width) {
    // The outer max keeps the upper bound at 300 or more, as std::clamp needs low <= high: a 400
    // px window gives 240, raised to 300.
    float upper = std::max(motion.window_width * kMaxPreviewShare, kMinPreviewWidth);
    float w = std::clamp(*width, kMinPreviewWidth, upper);
    float t = std::min(w, std::max(motion.right_max_width, base));
    // A width that does not pass the base by more than 0.5 px leaves `target` empty, and the
    // request then counts as a close.
    if (t > base + kWidthTolerance) target = t;
  }
  if (!target && !motion.right_open_width) return;  // closing what is closed
  if (target && motion.right_open_width == target) return;

  LayoutSpring& s = motion.right_width;
  // The width shown now is read before the open width and the spring are overwritten below; a
  // closed, settled sidebar gives 0, which the next line raises to the base.
  float current = s.start ? spring_value(*s.start, s.from, s.to, now, kLayoutSpringDuration)
                          : motion.right_open_width.value_or(0.0f);
  current = std::max(current, base);
  motion.right_open_width = target;
  s.start = now;
  s.from = current;
  s.to = target.value_or(base);
}

PulseDot pulse_dot(PulseState& state, bool on, bool energy, Instant now) {
  auto shown = [&]() -> PulseDot {
    const float target = state.on ? 1.0f : 0.0f;
    if (!state.start) return PulseDot{false, target};
    float t = progress(now, *state.start, kPulseDuration);
    // Energy mode hides the run but `start` stays set, so leaving the mode within 420 ms picks the
    // curve up at its current time.
    if (t >= 1 || energy) return PulseDot{false, target};
    float s = spring_ease(t);
    return PulseDot{true, std::max(state.value + (target - state.value) * s, 0.0f)};
  };
  if (on != state.on) {
    // shown() works from the old target, start and value, so it has to run before they change.
    state.value = shown().level;
    state.start = now;
    state.on = on;
  }
  return shown();
}

}  // namespace korvo::gui::style
