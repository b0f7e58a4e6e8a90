/*
 * Pushes toasts into a window of known size and checks where their cards land, then follows one
 * card's opacity through its fade by moving the test clock.
 */
#include "korvo/gui/window/root/toast_stack.h"

#include <gtest/gtest.h>

#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RootWindow;
using testing::ShellFixture;

TEST(ToastStack, CardsStackOldestFirstTwelvePixelsFromTheBottomRightCorner) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  EXPECT_FALSE(w.window.bounds("korvo-toasts")) << "no toasts, no stack";
  // Ids count from 0 in push order, so "one" is korvo-toast-0 and "three" is korvo-toast-2.
  for (const char* message : {"one", "two", "three"}) {
    w.view->toasts.push(ToastLevel::Info, std::nullopt, message, f.clock.now());
  }
  w.redraw();
  const auto first = w.window.bounds("korvo-toast-0");
  const auto last = w.window.bounds("korvo-toast-2");
  ASSERT_TRUE(first && last);
  EXPECT_NEAR(last->right(), 1200 - kToastInset, 0.01);
  EXPECT_NEAR(last->bottom(), 800 - kToastInset, 0.01);
  EXPECT_LT(first->bottom(), last->top()) << "the oldest stands at the top";
  EXPECT_NEAR(w.window.bounds("korvo-toast-1")->top() - first->bottom(), kToastGap, 0.01);
}

TEST(ToastStack, AClickFadesTheCardOverItsLeaveTimeAndASecondClickDoesNotRestartIt) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->toasts.push(ToastLevel::Error, "Push failed", "rejected", f.clock.now());
  w.redraw();
  EXPECT_FLOAT_EQ(w.style_of("korvo-toast-0")->opacity_factor, 1);

  w.window.click("korvo-toast-0");
  const Instant clicked = f.clock.now();
  EXPECT_EQ(w.view->toasts.entries()[0].closing_since, clicked);
  f.clock.advance(90ms);
  w.window.click("korvo-toast-0");
  EXPECT_EQ(w.view->toasts.entries()[0].closing_since, clicked) << "a second click restarts";
  w.redraw();
  // At 90 ms half of the 180 ms fade is left, and 0.5 cubed is 0.125. Had the second click
  // restarted the fade, the card would be back at 1.
  EXPECT_FLOAT_EQ(w.style_of("korvo-toast-0")->opacity_factor, 0.125f);
  // 180 ms is the exact end and 400 ms lies well past it. The toast is still listed and drawn
  // here, so its opacity has to hold at 0.
  for (auto after : {180ms, 400ms}) {
    f.clock.set(clicked + after);
    w.redraw();
    EXPECT_FLOAT_EQ(w.style_of("korvo-toast-0")->opacity_factor, 0) << after.count() << " ms";
  }
}

}  // namespace
}  // namespace korvo::gui
