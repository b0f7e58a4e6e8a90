// korvo/gui/style/motion_test.cpp — the curves, colour blending, the transition step and the fade
// wrappers.
#include "korvo/gui/style/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;

// At t = 0.5 the quintic gives 1 − 0.5^5 = 0.96875 and the cubic 1 − 0.5^3 = 0.875. The spring is
// listed only at 0, because its value at 1 is not exact and gets a tolerance in the next test.
TEST(Curves, EaseOutValues) {
  const struct {
    float (*curve)(float);
    float t, want;
  } kCases[] = {
      {ease_out_quint, 0, 0}, {ease_out_quint, 0.5f, 0.96875f}, {ease_out_quint, 1, 1},
      {ease_out_cubic, 0, 0}, {ease_out_cubic, 0.5f, 0.875f},   {ease_out_cubic, 1, 1},
      {spring_ease, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(c.curve(c.t), c.want);
  }
}

TEST(Curves, SpringPeaksAtPiOverNineAndReturnsTowardsOne) {
  // The first peak: 1 + e^(−8π/9) ≈ 1.061 at t = π/9 ≈ 0.349.
  const float peak_t = std::numbers::pi_v<float> / 9;
  float best_t = 0, best = 0;
  // Walks the curve in steps of 0.001, so the nearest sample to the peak is 0.349, well inside the
  // 1e-3 tolerance. The curve is flat there, which is why the height can be held to the tighter
  // 1e-5.
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f;
    if (spring_ease(t) > best) best = spring_ease(t), best_t = t;
  }
  EXPECT_NEAR(best_t, peak_t, 1e-3);
  EXPECT_NEAR(best, 1 + std::exp(-8 * std::numbers::pi_v<float> / 9), 1e-5);
  EXPECT_NEAR(spring_ease(1), 1, 1e-3);
  EXPECT_NE(spring_ease(1), 1.0f);  // why users take the end value once t ≥ 1
}

TEST(Progress, EarlierClockIsElapsedZeroAndLaterIsNotCapped) {
  // The start lies well after the clock's zero, so the reading 5 ms earlier is still an ordinary
  // instant. It must give 0 rather than −0.05, and 300 ms of 100 ms must give 3 rather than 1.
  const Instant start = Instant(10s);
  EXPECT_EQ(progress(start - 5ms, start, 100ms), 0);
  EXPECT_FLOAT_EQ(progress(start + 50ms, start, 100ms), 0.5f);
  EXPECT_FLOAT_EQ(progress(start + 300ms, start, 100ms), 3);
}

TEST(Blend, TransparentEndKeepsTheOtherEndsHue) {
  const Rgba red{1, 0, 0, 1};
  const Rgba clear_black{0, 0, 0, 0};
  Rgba half_in = blend(clear_black, red, 0.5f);
  EXPECT_EQ(half_in, (Rgba{1, 0, 0, 0.5f}));  // no darkening on the way in
  EXPECT_EQ(blend(red, clear_black, 0.5f), (Rgba{1, 0, 0, 0.5f}));
  // At t = 0 the result is the first end after clamping: 2 becomes 1 and −1 becomes 0.
  EXPECT_EQ(blend(Rgba{2, -1, 0.5f, 1}, Rgba{0, 0, 0.5f, 1}, 0), (Rgba{1, 0, 0.5f, 1}));  // clamped
  EXPECT_EQ(blend(Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}, 0.25f), (Rgba{0.25f, 0.25f, 0.25f, 1}));
}

// A number transition with ease-out cubic over 100 ms.
Shown<float> step(std::optional<Transition<float>>& r, float wanted, Instant now,
                  bool reduced = false) {
  // Exact inequality is enough here because a finished transition returns the stored target
  // itself, not a computed value that might miss it by rounding.
  auto apart = [](float a, float b) { return a != b; };
  return step_transition(
      r, wanted, now, 100ms, ease_out_cubic, reduced,
      [](float a, float b, float t) { return a + (b - a) * t; }, apart, apart);
}

TEST(StepTransition, FirstFrameSettledThenEasesAndStopsAtTheTargetExactly) {
  const Instant t0 = Instant(10s);
  std::optional<Transition<float>> r;
  Shown<float> s = step(r, 5, t0);
  EXPECT_EQ(s.value, 5);  // the first frame shows the wanted value with no motion
  EXPECT_FALSE(s.moving);

  // The new target restarts the record at this instant, so progress is 0 and the old value still
  // shows. The 100 ms therefore run from t0 + 10 ms to t0 + 110 ms.
  s = step(r, 10, t0 + 10ms);
  EXPECT_EQ(s.value, 5);
  EXPECT_TRUE(s.moving);
  s = step(r, 10, t0 + 60ms);
  // 50 ms into the move the curve gives 0.875, so the value is 5 + 5 × 0.875 = 9.375.
  EXPECT_FLOAT_EQ(s.value, 5 + 5 * ease_out_cubic(0.5f));
  EXPECT_TRUE(s.moving);
  s = step(r, 10, t0 + 110ms);
  EXPECT_EQ(s.value, 10);
  EXPECT_FALSE(s.moving);  // a settled record asks for no more frames
  s = step(r, 10, t0 + 500ms);
  EXPECT_FALSE(s.moving);
}

TEST(StepTransition, RetargetMidwayContinuesFromTheShownValue) {
  const Instant t0 = Instant(10s);
  std::optional<Transition<float>> r;
  step(r, 0, t0);
  // The first step only settles the record at 0. This one, at the same instant, starts the move to
  // 1.
  step(r, 1, t0);
  const float midway = step(r, 1, t0 + 50ms).value;
  // Same instant as the reading before it, with the target turned back. The value shown, 0.875,
  // becomes the new start, so nothing jumps.
  Shown<float> back = step(r, 0, t0 + 50ms);
  EXPECT_FLOAT_EQ(back.value, midway);
  EXPECT_FLOAT_EQ(r->from, midway);
  // Halfway back the value is 0.875 − 0.875 × 0.875 ≈ 0.109.
  EXPECT_LT(step(r, 0, t0 + 100ms).value, midway);
}

TEST(StepTransition, ReducedMotionShowsTheTargetAtOnce) {
  const Instant t0 = Instant(10s);
  std::optional<Transition<float>> r;
  step(r, 0, t0);
  // The record still restarts towards 1 here. Reduced motion only bypasses it when choosing the
  // shown value, and reports no movement.
  Shown<float> s = step(r, 1, t0 + 1ms, true);
  EXPECT_EQ(s.value, 1);
  EXPECT_FALSE(s.moving);
}

TEST(WithEaseOut, ReplacesTheEasingOnly) {
  korvo_ui::Animation a = with_ease_out(korvo_ui::Animation{250ms, korvo_ui::linear});
  EXPECT_EQ(a.duration, 250ms);
  // Compared at 0.5, where the two curves differ: linear would give 0.5 and the quintic gives
  // 0.96875. At 0 or 1 they agree and the check would prove nothing.
  EXPECT_EQ(a.easing(0.5f), ease_out_quint(0.5f));
}

TEST(AnimatedFade, InvisibleFirstOpaqueAfter140msAndAgainForANewId) {
  korvo_ui::TestWindow t(QSizeF(100, 100));
  std::string fade_id = "page-a";
  // The closure reads the id by reference, so assigning a new one later changes what the next draw
  // builds.
  t.set_root_render([&](korvo_ui::Window&) {
    return animated_fade(fade_id, korvo_ui::div().id("content").size_full());
  });
  // Reads the style of the last paint and dereferences it unchecked, so a draw that paints
  // "content" has to come first.
  auto opacity = [&] { return t.window().painted_style_of("content")->opacity_factor; };
  t.draw();
  EXPECT_EQ(opacity(), 0);
  EXPECT_TRUE(t.window().animating());
  t.clock().advance(70ms);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), ease_out_quint(0.5f));
  t.clock().advance(70ms);
  t.draw();
  EXPECT_EQ(opacity(), 1);
  // Long after the end the fade must neither restart nor keep asking for frames.
  t.clock().advance(1s);
  t.draw();
  EXPECT_EQ(opacity(), 1);
  EXPECT_FALSE(t.window().frame_requested());

  fade_id = "page-b";
  t.draw();
  EXPECT_EQ(opacity(), 0);
}

// 50 ms of 200 ms must give exactly 0.25. The ease-out curve would already be at about 0.76 there,
// so this tells the two fades apart.
TEST(AnimatedLinearFade, OpacityGrowsEvenlyOverItsDuration) {
  korvo_ui::TestWindow t(QSizeF(100, 100));
  t.set_root_render([&](korvo_ui::Window&) {
    return animated_linear_fade("menu-in", 200ms, korvo_ui::div().id("content").size_full());
  });
  auto opacity = [&] { return t.window().painted_style_of("content")->opacity_factor; };
  t.draw();
  EXPECT_EQ(opacity(), 0);
  t.clock().advance(50ms);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 0.25f);
  t.clock().advance(100ms);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 0.75f);
  t.clock().advance(50ms);
  t.draw();
  EXPECT_EQ(opacity(), 1);
  EXPECT_FALSE(t.window().frame_requested());
}

}  // namespace
}  // namespace korvo::gui::style
