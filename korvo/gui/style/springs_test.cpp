// korvo/gui/style/springs_test.cpp — layout springs, the preview width request and the two-state
// spring.
#include "korvo/gui/style/springs.h"

#include <gtest/gtest.h>

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;

const Instant kT0 = Instant(100s);

TEST(PulseLevel, SettledSpringsReportTheirTargetAndRunningOnesTheSpring) {
  LayoutMotion m;
  m.right.target = true;
  EXPECT_EQ(pulse_level(m, kT0), 1);
  EXPECT_EQ(pulse_level_soft(m, kT0), 0);

  m.right = LayoutSpring{kT0, 0, 1, true};
  EXPECT_EQ(pulse_level(m, kT0 - 1s), 0);  // a clock before the start is elapsed 0
  // 160 of 460 ms is a progress of about 0.35, and from 0 to 1 the level equals the eased value
  // itself.
  EXPECT_FLOAT_EQ(pulse_level(m, kT0 + 160ms), spring_ease(0.16f / 0.46f));
  EXPECT_GT(pulse_level(m, kT0 + 160ms), 1);  // overshoots; only clamped below
  EXPECT_EQ(pulse_level(m, kT0 + 460ms), 1);

  m.left = LayoutSpring{kT0, 1, 0, false};
  EXPECT_GE(pulse_level_soft(m, kT0 + 160ms), 0);  // the undershoot is clamped at 0
}

TEST(Settle, ClearsFinishedSpringsAndReportsWhetherAllHaveSettled) {
  LayoutMotion m;
  m.right = LayoutSpring{kT0, 0, 1, true};
  m.left = LayoutSpring{kT0 + 200ms, 0, 1, true};
  // `right` has run its full 460 ms and is cleared, since the comparison includes the end; `left`
  // has run only 260 ms, so the motion as a whole is not settled.
  EXPECT_FALSE(settle(m, kT0 + 460ms));
  EXPECT_FALSE(m.right.start.has_value());
  EXPECT_TRUE(m.left.start.has_value());
  EXPECT_TRUE(settle(m, kT0 + 660ms));
}

// A closed sidebar with a base of 240 and a maximum of 900, leaving the window width as the limit
// that varies.
LayoutMotion sidebar(float window_width) {
  LayoutMotion m;
  m.right_base_width = 240;
  m.right_max_width = 900;
  m.window_width = window_width;
  return m;
}

TEST(GlideValue, WidthIsClampedBetween300AndSixtyPercentOfTheWindow) {
  const struct {
    float window, asked, want;
  } kCases[] = {
      {400, 800, 300},  // 60 % of 400 is below 300: the bound stays 300
      {400, 100, 300},  {1000, 500, 500},
      {1000, 800, 600}, {2000, 1500, 900},  // the sidebar's maximum
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.asked);
    LayoutMotion m = sidebar(c.window);
    glide_value(m, c.asked, kT0);
    EXPECT_EQ(m.right_open_width, c.want);
    EXPECT_EQ(m.right_width.to, c.want);
    EXPECT_EQ(m.right_width.from, 240);  // from the base width
  }
}

TEST(GlideValue, SameWidthTwiceRestartsNothingAndClosingReturnsToTheBase) {
  LayoutMotion m = sidebar(1000);
  glide_value(m, 500, kT0);
  // 500 equals the open width already stored, so the call returns before it touches the spring.
  glide_value(m, 500, kT0 + 100ms);
  EXPECT_EQ(m.right_width.start, kT0);

  // Settling first clears the start, so the close below takes its starting width from
  // right_open_width, not from the curve.
  settle(m, kT0 + 1s);
  glide_value(m, std::nullopt, kT0 + 1s);
  EXPECT_EQ(m.right_open_width, std::nullopt);
  EXPECT_EQ(m.right_width.from, 500);  // a settled spring starts from the open width
  EXPECT_EQ(m.right_width.to, 240);
  EXPECT_EQ(m.right_width.start, kT0 + 1s);

  glide_value(m, std::nullopt, kT0 + 2s);  // already closed
  EXPECT_EQ(m.right_width.start, kT0 + 1s);
}

TEST(GlideValue, RetargetWhileMovingStartsFromTheShownWidth) {
  LayoutMotion m = sidebar(1000);
  glide_value(m, 500, kT0);
  const Instant mid = kT0 + 100ms;
  const float shown = 240 + (500 - 240) * spring_ease(0.1f / 0.46f);
  glide_value(m, 600, mid);
  EXPECT_FLOAT_EQ(m.right_width.from, shown);
  EXPECT_EQ(m.right_width.to, 600);
}

TEST(GlideValue, RequestThatCannotOpenPastTheBaseWidthCloses) {
  LayoutMotion m = sidebar(1000);
  glide_value(m, 500, kT0);
  m.right_max_width = 200;  // below the base: every request ends at the base width
  // The limit is max(200, 240) = 240, which is not more than 240.5, so no target is set and the
  // open sidebar takes the closing path.
  glide_value(m, 500, kT0 + 1s);
  EXPECT_EQ(m.right_open_width, std::nullopt);
  EXPECT_EQ(m.right_width.to, 240);
}

TEST(PulseDot, ChangeShowsTheOldLevelThenSpringsAndEndsAtTheTarget) {
  PulseState s;
  EXPECT_EQ(pulse_dot(s, false, false, kT0).level, 0);
  // The change stores the old level 0 and starts the clock at kT0, so no time has passed yet when
  // the level is read.
  PulseDot d = pulse_dot(s, true, false, kT0);
  EXPECT_TRUE(d.animating);
  EXPECT_EQ(d.level, 0);
  d = pulse_dot(s, true, false, kT0 + 210ms);
  EXPECT_TRUE(d.animating);
  EXPECT_FLOAT_EQ(d.level, spring_ease(0.5f));
  d = pulse_dot(s, true, false, kT0 + 420ms);
  EXPECT_FALSE(d.animating);
  EXPECT_EQ(d.level, 1);

  // Turned off midway: continues from the level shown at that moment.
  pulse_dot(s, false, false, kT0 + 1s);
  // A read 100 ms into the way down; the next call flips the target at the same instant, so both
  // must give one level.
  const float mid = pulse_dot(s, false, false, kT0 + 1100ms).level;
  d = pulse_dot(s, true, false, kT0 + 1100ms);
  EXPECT_FLOAT_EQ(d.level, mid);
  EXPECT_FLOAT_EQ(s.value, mid);
}

TEST(PulseDot, EnergyModeShowsTheTargetAtOnce) {
  PulseState s;
  PulseDot d = pulse_dot(s, true, true, kT0);
  EXPECT_FALSE(d.animating);
  EXPECT_EQ(d.level, 1);
  // Only 10 ms after the change, yet energy mode skips straight to the target 0.
  d = pulse_dot(s, false, true, kT0 + 10ms);
  EXPECT_FALSE(d.animating);
  EXPECT_EQ(d.level, 0);
}

}  // namespace
}  // namespace korvo::gui::style
