// Tests of the cursor blink timeline and the fade.
#include "korvo/gui/terminal/blink.h"

#include <gtest/gtest.h>

namespace korvo::gui::terminal {
namespace {

using namespace std::chrono_literals;

const Instant kStart = Instant(std::chrono::hours(5));
const CursorKey kAt{3, 4};

TEST(CursorBlink, FollowsTheTimeline) {
  const struct {
    std::chrono::milliseconds t;
    float opacity;
  } kCases[] = {{0ms, 1},       {510ms, 1},  {640ms, 0.5f},  {760ms, 0},   {850ms, 0},
                {1030ms, 0.5f}, {1120ms, 1}, {1760ms, 0.5f}, {10500ms, 1}, {9850ms, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t.count());
    BlinkState s;
    cursor_blink_step(s, kStart, kAt, true);
    cursor_blink_step(s, kStart + c.t, kAt, true);
    EXPECT_NEAR(s.opacity, c.opacity, 1e-5);
  }
}

TEST(CursorBlink, OnlyVisibleChangesAskForARedraw) {
  BlinkState s;
  EXPECT_FALSE(cursor_blink_step(s, kStart, kAt, true));  // starts at 1
  EXPECT_FALSE(cursor_blink_step(s, kStart + 400ms, kAt, true));
  // 0.525 s: s(u) is about 0.0013; far below 1/64.
  EXPECT_FALSE(cursor_blink_step(s, kStart + 525ms, kAt, true));
  EXPECT_EQ(s.opacity, 1);
  EXPECT_TRUE(cursor_blink_step(s, kStart + 640ms, kAt, true));
  EXPECT_NEAR(s.opacity, 0.5f, 1e-5);
  // A step of less than 1/64 is neither stored nor drawn.
  EXPECT_FALSE(cursor_blink_step(s, kStart + 641ms, kAt, true));
  EXPECT_NEAR(s.opacity, 0.5f, 1e-5);
  // Reaching the end value 0 is always stored, however small the step.
  s.opacity = 0.01f;
  EXPECT_TRUE(cursor_blink_step(s, kStart + 800ms, kAt, true));
  EXPECT_EQ(s.opacity, 0);
}

TEST(CursorBlink, StopsAfterTenSecondsAndRestartsWhenTheCursorMoves) {
  BlinkState s;
  cursor_blink_step(s, kStart, kAt, true);
  cursor_blink_step(s, kStart + 10s + 800ms, kAt, true);
  EXPECT_EQ(s.opacity, 1);
  // Moving restarts the cycle at full opacity, then it blinks again.
  EXPECT_FALSE(cursor_blink_step(s, kStart + 11s, CursorKey{4, 4}, true));
  EXPECT_TRUE(cursor_blink_step(s, kStart + 11s + 800ms, CursorKey{4, 4}, true));
  EXPECT_EQ(s.opacity, 0);
}

// A tick sleeps until blink_changes_at: the opacity must not move before then, and the instant
// must come while a fade runs.
TEST(CursorBlink, ChangesAtTheNextFadeAndNotBefore) {
  const std::optional<std::chrono::milliseconds> kFading = 0ms;  // "now"
  const struct {
    std::chrono::milliseconds t;
    std::optional<std::chrono::milliseconds> changes_at;  // after kStart; 0: now
  } kCases[] = {
      {0ms, 520ms},      {300ms, 520ms},      {520ms, kFading},   {700ms, kFading},
      {760ms, 940ms},    {900ms, 940ms},      {1000ms, kFading},  {1120ms, 1640ms},
      {9800ms, 9900ms},  {9950ms, kFading},   {10000ms, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t.count());
    BlinkState s;
    cursor_blink_step(s, kStart, kAt, true);
    const Instant now = kStart + c.t;
    cursor_blink_step(s, now, kAt, true);
    const auto at = blink_changes_at(s, now, true);
    if (!c.changes_at) {
      EXPECT_FALSE(at.has_value());
      continue;
    }
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, *c.changes_at == 0ms ? now : kStart + *c.changes_at);
    // Resting: the opacity stays put up to the instant given.
    for (Instant q = now; q < *at; q += 1ms) {
      EXPECT_EQ(blink_opacity_at(q - kStart), blink_opacity_at(now - kStart));
    }
  }
  BlinkState s;
  cursor_blink_step(s, kStart, kAt, true);
  EXPECT_FALSE(blink_changes_at(s, kStart + 600ms, false).has_value()) << "blinking not allowed";
  cursor_blink_step(s, kStart, std::nullopt, true);
  EXPECT_FALSE(blink_changes_at(s, kStart + 600ms, true).has_value()) << "no cursor";
}

TEST(CursorBlink, NotBlinkingOrNoCursorShowsItSolid) {
  BlinkState s;
  cursor_blink_step(s, kStart, kAt, true);
  cursor_blink_step(s, kStart + 800ms, kAt, true);
  ASSERT_EQ(s.opacity, 0);
  EXPECT_TRUE(cursor_blink_step(s, kStart + 900ms, kAt, false));
  EXPECT_EQ(s.opacity, 1);
  // The cycle starts over from when blinking is allowed again.
  EXPECT_FALSE(cursor_blink_step(s, kStart + 1200ms, kAt, true));
  EXPECT_EQ(s.opacity, 1);

  cursor_blink_step(s, kStart + 1700ms, kAt, true);
  ASSERT_EQ(s.opacity, 0);
  EXPECT_TRUE(cursor_blink_step(s, kStart + 2100ms, std::nullopt, true));
  EXPECT_EQ(s.opacity, 1);
  EXPECT_FALSE(s.key);
}

TEST(Fade, OutTakesSixtyMillisecondsInIsInstant) {
  FadeState s;
  fade_step(s, kStart, false, true);
  ASSERT_EQ(s.value, 1);
  EXPECT_FALSE(fade_step(s, kStart, true, true));  // e = 0: still 1
  EXPECT_TRUE(fade_step(s, kStart + 30ms, true, true));
  EXPECT_NEAR(s.value, 0.125f, 1e-5);  // 1 - ease(0.5) = (1 - 0.5)^3
  EXPECT_TRUE(fade_step(s, kStart + 60ms, true, true));
  EXPECT_EQ(s.value, 0);
  EXPECT_FALSE(fade_step(s, kStart + 100ms, true, true));
  // Appearing from 0 is instant.
  EXPECT_TRUE(fade_step(s, kStart + 110ms, false, true));
  EXPECT_EQ(s.value, 1);
}

TEST(Fade, WithoutAnimationJumpsAtOnce) {
  FadeState s;
  EXPECT_TRUE(fade_step(s, kStart, true, false));
  EXPECT_EQ(s.value, 0);
  EXPECT_FALSE(fade_step(s, kStart + 1ms, true, false));
}

}  // namespace
}  // namespace korvo::gui::terminal
