// korvo_ui/animation_test.cpp — id-keyed one-shot animations against the injected clock.
#include "korvo_ui/animation.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo_ui {
namespace {

using namespace std::chrono_literals;

// Checks the easing curves as plain functions, then plays animations in a test window whose clock
// the tests advance by hand. Each step advances the clock, draws, and reads the opacity that draw
// painted. An animation's time starts at the first draw that plays it, so the expected values
// follow from the time added since then.
TEST(Easing, CurvesRunFromZeroToOne) {
  for (Easing e :
       {linear, ease_in_quad, ease_out_quad, ease_in_out, ease_out_cubic, ease_out_quint}) {
    EXPECT_NEAR(e(0), 0, 1e-6);
    EXPECT_NEAR(e(1), 1, 1e-6);
  }
  EXPECT_NEAR(ease_out_quad(0.5f), 0.75f, 1e-6);
  Animation a{100ms, linear};
  EXPECT_FLOAT_EQ(a.progress(-5ms), 0);
  EXPECT_FLOAT_EQ(a.progress(50ms), 0.5f);
  EXPECT_FLOAT_EQ(a.progress(500ms), 1);
  EXPECT_FLOAT_EQ((Animation{0ms, linear}).progress(0ms), 1);
}

TEST(Animation, IdKeyedFadePlaysOnceAndRestartsOnlyForANewId) {
  std::string anim_id = "fade-1";
  TestWindow t(QSizeF(100, 100));
  t.set_root_render([&](Window&) {
    return div().child(div().id("toast").w(px(10)).h(px(10)).with_animation(
        anim_id, Animation{140ms, ease_out_quad},
        [](Element e, float v) { return std::move(e).opacity(v); }));
  });
  auto opacity = [&] { return t.window().painted_style_of("toast")->opacity_factor; };
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 0);
  EXPECT_TRUE(t.window().animating());
  t.clock().advance(70ms);
  t.draw();
  // 70 of 140 ms is t = 0.5, which the curve turns into 0.75.
  EXPECT_FLOAT_EQ(opacity(), ease_out_quad(0.5f));
  t.clock().advance(70ms);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 1);
  EXPECT_FALSE(t.window().animating());
  // The same id again: still done, not restarted.
  t.clock().advance(500ms);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 1);
  // A new id starts over.
  anim_id = "fade-2";
  t.draw();
  // The clock stands 640 ms past the first draw, so 0 shows that the new id took its own start
  // time.
  EXPECT_FLOAT_EQ(opacity(), 0);
}

TEST(Animation, AnElementThatWasNotRenderedPlaysAgainWhenItReturns) {
  bool shown = true;
  TestWindow t(QSizeF(100, 100));
  t.set_root_render([&](Window&) {
    Element root = div();
    if (shown) {
      root.child(
          div().id("x").with_animation("in", Animation{100ms, linear},
                                       [](Element e, float v) { return std::move(e).opacity(v); }));
    }
    return root;
  });
  t.draw();
  // Well past the 100 ms duration, so the 0 at the end can only come from a restart.
  t.clock().advance(200ms);
  t.draw();
  EXPECT_FLOAT_EQ(t.window().painted_style_of("x")->opacity_factor, 1);
  shown = false;
  // This draw without the element is what ends its animation; the id "in" is the same when it
  // returns.
  t.draw();
  shown = true;
  t.draw();
  EXPECT_FLOAT_EQ(t.window().painted_style_of("x")->opacity_factor, 0);
}

TEST(Animation, OneThatStaysStillUnderReducedMotionIsLeftOutUntilMotionReturns) {
  TestWindow t(QSizeF(100, 100));
  t.set_root_render([&](Window&) {
    Animation pulse{1s, linear};
    pulse.still_when_reduced = true;
    return div().child(div().id("pulse").w(px(10)).h(px(10)).with_animation(
        "pulse", pulse, [](Element e, float v) { return std::move(e).opacity(0.5f + v / 2); }));
  });
  auto opacity = [&] { return t.window().painted_style_of("pulse")->opacity_factor; };
  t.app().set_reduced_motion(true);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 1);  // as built: the step never ran
  EXPECT_FALSE(t.window().animating());
  t.clock().advance(300ms);
  t.draw();
  EXPECT_FLOAT_EQ(opacity(), 1);

  // With motion back it plays from its first frame then.
  t.app().set_reduced_motion(false);
  t.draw();
  // v is 0, so the step gives 0.5. Had the 300 ms spent under reduced motion counted, it would be
  // 0.65.
  EXPECT_FLOAT_EQ(opacity(), 0.5f);
  EXPECT_TRUE(t.window().animating());
  t.clock().advance(500ms);
  t.draw();
  // Half of the one second has passed: 0.5 + 0.5 / 2.
  EXPECT_FLOAT_EQ(opacity(), 0.75f);
}

}  // namespace
}  // namespace korvo_ui
