/*
 * Checks the bar geometry on its own, then the painted chart. The first test calls slot_bar_rects
 * directly and compares exact rectangles. The second puts slot_bar_chart in a test window, renders
 * it into an image and asks which area a later draw would repaint against that image.
 */
#include "korvo/gui/style/slot_bars.h"

#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

TEST(SlotBarRects, FillTheRightMostSlotsFromTheBottom) {
  const QRectF bounds(10, 20, 240, 50);  // 120 slots of 2 px: no gap
  const std::vector<float> one = {0.5f};
  auto r = slot_bar_rects(one, 120, bounds);
  ASSERT_EQ(r.size(), 1u);
  // Slot 119 starts at 10 + 119 × 2 = 248; half of 50 px is 25, so the top is 20 + 50 − 25 = 45.
  EXPECT_EQ(r[0], QRectF(248, 45, 2, 25)) << "the newest value at the right edge";

  const std::vector<float> clamped = {-1.0f, 0.0f, 2.0f};
  r = slot_bar_rects(clamped, 4, QRectF(0, 0, 40, 10));  // 10 px slots, a 1 px gap
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], QRectF(10, 9, 9, 1)) << "at least a pixel";
  EXPECT_EQ(r[1], QRectF(20, 9, 9, 1));
  EXPECT_EQ(r[2], QRectF(30, 0, 9, 10)) << "no higher than the chart";

  const std::vector<float> many(130, 0.25f);
  r = slot_bar_rects(many, 120, bounds);
  ASSERT_EQ(r.size(), 120u);
  EXPECT_EQ(r.front().left(), 10);
  EXPECT_TRUE(slot_bar_rects(one, 0, bounds).empty());
}

TEST(SlotBarChart, PaintsItsBarsAndRepaintsOnlyWhenTheyChange) {
  std::vector<float> values = {1.0f};
  korvo_ui::TestWindow t(QSizeF(120, 40));
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(
        slot_bar_chart("korvo-bars", values, 4, 40, Rgba{1, 0, 0, 1}));
  });
  QImage image = t.render_image(1.0, Qt::white);
  ASSERT_EQ(t.bounds("korvo-bars"), QRectF(0, 0, 120, 40));
  // Four slots of 30 px put the only bar at 90 to 120, so x = 100 hits it and x = 10 lies in slot
  // 0.
  const QColor bar = internal::color_at(image, 100, 20);
  EXPECT_GT(bar.red(), 200);
  EXPECT_LT(bar.green(), 80) << "the bar at 85 % over white";
  EXPECT_EQ(internal::color_at(image, 10, 20), QColor(Qt::white)) << "empty slots to the left";

  t.draw();
  EXPECT_TRUE(t.repaint_damage(image).isEmpty()) << "the same bars paint nothing";
  // The render callback captures `values` by reference, so the next draw sees two bars.
  values.push_back(0.5f);
  t.draw();
  EXPECT_FALSE(t.repaint_damage(image).isEmpty());
}

}  // namespace
}  // namespace korvo::gui::style
