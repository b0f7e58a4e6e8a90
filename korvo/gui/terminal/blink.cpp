// korvo/gui/terminal/blink.cpp — blink timeline and fade easing.
#include "korvo/gui/terminal/blink.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui::terminal {
namespace {

using std::chrono::duration;
using std::chrono::steady_clock;

// Eases in and out with zero slope at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5. Just the
// upper end is clamped, so callers must not pass a negative value.
float smoothstep(double u) {
  u = std::min(u, 1.0);
  return static_cast<float>(u * u * (3 - 2 * u));
}

double seconds(steady_clock::duration d) { return duration<double>(d).count(); }

// The rule shared by both values: store `next` when it moved by at least the threshold, or when
// it lands exactly on an end value it did not already have.
bool store(float& value, float next) {
  // Without the end rule, a last step smaller than the threshold would leave the value just short
  // of 0 or 1.
  const bool end = (next == 0.0f || next == 1.0f) && next != value;
  if (!end && std::fabs(next - value) < kRedrawThreshold) return false;
  value = next;
  return true;
}

}  // namespace

float blink_opacity_at(steady_clock::duration t) {
  // A time before the start counts as the start, which keeps the remainder below from being
  // negative.
  if (t < steady_clock::duration::zero()) t = steady_clock::duration::zero();
  if (t >= kBlinkIdleLimit) return 1;
  const auto p = t % steady_clock::duration(kBlinkPeriod);
  if (p < kBlinkFadeOutStart) return 1;
  if (p < kBlinkHiddenStart) {
    // Halfway through the fade-out this is 1 - 0.5 = 0.5.
    return 1 - smoothstep(seconds(p - kBlinkFadeOutStart) /
                          seconds(kBlinkHiddenStart - kBlinkFadeOutStart));
  }
  if (p < kBlinkFadeInStart) return 0;
  return smoothstep(seconds(p - kBlinkFadeInStart) / seconds(kBlinkPeriod - kBlinkFadeInStart));
}

bool cursor_blink_step(BlinkState& state, Instant now, std::optional<CursorKey> cursor,
                       bool blinking) {
  float target = 1;
  if (cursor) {
    // A changed cursor key restarts the cycle, so the cursor is fully visible right after it.
    if (state.key != cursor) {
      state.key = cursor;
      state.since = now;
    }
    if (blinking) {
      target = blink_opacity_at(now - state.since);
    } else {
      // The start follows the clock while blinking is off, so blinking resumes with the visible
      // phase.
      state.since = now;
    }
  } else {
    state.key.reset();
    state.since = now;
  }
  return store(state.opacity, target);
}

std::optional<Instant> blink_changes_at(const BlinkState& state, Instant now, bool blinking) {
  if (!blinking || !state.key) return std::nullopt;
  const steady_clock::duration t = now > state.since ? now - state.since : steady_clock::duration{};
  if (t >= kBlinkIdleLimit) return std::nullopt;
  const steady_clock::duration p = t % steady_clock::duration(kBlinkPeriod);
  const Instant cycle = now - p;
  const auto fading = [&](auto from, auto to) { return p >= from && p < to; };
  if (fading(kBlinkFadeOutStart, kBlinkHiddenStart) || fading(kBlinkFadeInStart, kBlinkPeriod)) {
    // The opacity changes continuously during a fade, so the next change is due at once.
    return now;
  }
  // Outside the fades the cursor is either visible, waiting for the fade-out, or hidden, waiting
  // for the fade-in.
  return cycle + (p < kBlinkFadeOutStart ? steady_clock::duration(kBlinkFadeOutStart)
                                         : steady_clock::duration(kBlinkFadeInStart));
}

bool fade_step(FadeState& state, Instant now, bool hidden, bool animate) {
  const float target = hidden ? 0.0f : 1.0f;
  if (target != state.target) {
    state.since = now;
    if (!animate) {
      // With equal ends the formula below gives the target at any time, so the value jumps there
      // in this call.
      state.from = target;
    } else if (state.value == 0 && target == 1) {
      state.from = 1;  // appearing is instant
    } else {
      // Starting from the current value avoids a jump when a fade is reversed midway.
      state.from = state.value;
    }
    state.target = target;
  }
  double e = seconds(now - state.since) / seconds(kFadeDuration);
  e = std::clamp(e, 0.0, 1.0);
  if (e >= 1) {
    if (state.value == state.target) return false;
    // Stored directly, since the threshold in store could hold back the last small step.
    state.value = state.target;
    return true;
  }
  // Fast at first, then slowing: at half the time 1 - 0.125 = 0.875 of the way is done, so a fade
  // from 1 to 0 stands at 0.125.
  const double eased = 1 - std::pow(1 - e, 3);
  return store(state.value, static_cast<float>(state.from + eased * (state.target - state.from)));
}

}  // namespace korvo::gui::terminal
