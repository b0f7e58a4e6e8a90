// korvo/gui/browser_shield/shield_geometry_test.cpp — the shield's frame bars and button place.
#include "korvo/gui/browser_shield/shield_geometry.h"

#include <gtest/gtest.h>

namespace korvo::gui::browser_shield {
namespace {

TEST(ShieldBars, AreThreePixelsThickAtMostAndNeverPastHalfTheView) {
  // In {400, 5} the height decides: min(200, 3, 2.5) = 2.5, so the top and bottom bars meet and
  // the side bars have height 0. In {6, 6} half the view equals the 3 px limit.
  const struct {
    QSizeF view;
    double thickness;
  } kCases[] = {
      {{400, 300}, 3}, {{4, 300}, 2}, {{400, 5}, 2.5}, {{0, 300}, 0}, {{6, 6}, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.view.width() << "x" << c.view.height());
    const double w = c.view.width();
    const double h = c.view.height();
    const double t = c.thickness;
    const auto bars = shield_bars(c.view);
    EXPECT_EQ(bars[0], QRectF(0, 0, w, t));              // top
    EXPECT_EQ(bars[1], QRectF(0, h - t, w, t));          // bottom
    EXPECT_EQ(bars[2], QRectF(0, t, t, h - 2 * t));      // left
    EXPECT_EQ(bars[3], QRectF(w - t, t, t, h - 2 * t));  // right
  }
}

TEST(ShieldButton, SitsEightPixelsInFromTheTopRightOrOnTheBottomOfAShortView) {
  const QSize button(200, 30);
  // For {800, 34}, x = 800 - 200 - 8 = 592; the distance from the bottom is max(34 - 30 - 8, 0) =
  // 0, so y = 34 - 30 = 4. At height 20 the same sum gives -10: the button's top is cut off and
  // its bottom edge stays on the view's.
  const struct {
    const char* name;
    QSize view;
    QPoint origin;
  } kCases[] = {
      {"roomy", {800, 600}, {592, 8}},
      {"exactly tall enough", {800, 38}, {592, 8}},
      {"short: bottom on the view's bottom", {800, 34}, {592, 4}},
      {"shorter than the button", {800, 20}, {592, -10}},
      {"narrow: held at the left edge", {150, 600}, {0, 8}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shield_button_origin(c.view, button), c.origin);
  }
}

}  // namespace
}  // namespace korvo::gui::browser_shield
