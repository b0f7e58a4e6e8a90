// korvo/gui/layout_springs.cpp — the layout spring curve and the right sidebar's motion.
#include "korvo/gui/layout_springs.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui {
namespace {

// Elapsed time over 0.46 s as f32, 0 before the start and capped at 1: whole seconds and the
// nanoseconds below them are converted separately so that a long-running clock keeps its
// sub-second precision in the float.
float normalised_time(Instant start, Instant now) {
  if (now < start) return 0.0f;
  const auto elapsed = now - start;
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
  const float seconds =
      static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
  const float spring_seconds = std::chrono::duration<float>(kLayoutSpringTime).count();
  return std::min(seconds / spring_seconds, 1.0f);
}

float rest_level(bool on) { return on ? 1.0f : 0.0f; }

// The narrowest widening, and the share of the window one may take.
constexpr float kWidenFloor = 300.0f;
constexpr float kWidenWindowShare = 0.6f;
// Widths closer than this to the chosen one are not worth a spring.
constexpr float kWidenSlack = 0.5f;

}  // namespace

float spring_progress(float tau) {
  // 8/9 as the f32 the curve is defined with.
  constexpr float kSineWeight = 0.8888889f;
  const float t = std::max(tau, 0.0f);
  return 1.0f - std::exp(-8.0f * t) * (std::cos(9.0f * t) + kSineWeight * std::sin(9.0f * t));
}

float LayoutSpring::value(float rest, Instant now) const {
  if (!start) return rest;
  const float t = normalised_time(*start, now);
  const float p = t >= 1.0f ? 1.0f : spring_progress(t);
  return std::max(from + (to - from) * p, 0.0f);
}

bool LayoutSpring::settle(Instant now) {
  if (start && now >= *start && now - *start >= kLayoutSpringTime) start.reset();
  return !start;
}

float LayoutMotion::open_progress(Instant now) const {
  return open_spring.value(rest_level(open), now);
}

float LayoutMotion::expand_progress(Instant now) const {
  return expand_spring.value(rest_level(expanded), now);
}

void LayoutMotion::begin_resize(float pointer_x, Instant now) {
  if (width_override) {
    const float shown =
        width_spring.start ? width_spring.value(*width_override, now) : *width_override;
    width = std::max(width, shown);
    width_override.reset();
    width_spring.start.reset();
  }
  resize_drag = std::make_pair(pointer_x, width);
}

// The widening's share of the width this instant: its spring's value while it runs, else the
// override (0 without one).
static float widening_at(const LayoutMotion& m, Instant now) {
  if (m.width_spring.start) return m.width_spring.value(m.width_override.value_or(0.0f), now);
  return m.width_override.value_or(0.0f);
}

void LayoutMotion::widen_right_sidebar(bool on, float target, Instant now) {
  const float current = std::max(width, widening_at(*this, now));
  if (!on) {
    if (!width_override) return;
    width_spring = LayoutSpring{now, current, width};
    width_override.reset();
    return;
  }
  const float window_cap = std::max(window_width * kWidenWindowShare, kWidenFloor);
  target = std::min(std::max(target, kWidenFloor), window_cap);
  target = std::min(target, std::max(width, expanded_width));
  if (target - width <= kWidenSlack || width_override == target) return;
  width_spring = LayoutSpring{now, current, target};
  width_override = target;
}

float LayoutMotion::right_sidebar_width(Instant now) const {
  const float w = std::max(width, widening_at(*this, now)) + 2.0f;
  const float e = std::min(expand_progress(now), 1.0f);
  return w + (std::max(expanded_width, w) - w) * e;
}

float LayoutMotion::occupied_width(Instant now) const {
  return right_sidebar_width(now) * open_progress(now);
}

bool LayoutMotion::settle(Instant now) {
  // No short-circuit: a due spring must end even when an earlier one still runs.
  const bool open_rest = open_spring.settle(now);
  const bool expand_rest = expand_spring.settle(now);
  const bool width_rest = width_spring.settle(now);
  return open_rest && expand_rest && width_rest;
}

}  // namespace korvo::gui
