// korvo_ui/absolute_insets_test.cpp — an absolutely placed box between two insets takes the space
// between them only within its own minimum and maximum size.
#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

namespace korvo_ui {
namespace {

TEST(AbsoluteInsets, BothInsetsGiveTheSizeWithinTheBoxsMinimumAndMaximum) {
  const struct {
    const char* name;
    std::optional<float> max, min;  // of the width and of the height
    QRectF bounds;
  } kCases[] = {
      {"the space between the insets", {}, {}, QRectF(12, 10, 276, 172)},
      {"a maximum keeps to the left and top insets", 100, {}, QRectF(12, 10, 100, 100)},
      {"a maximum larger than the space does nothing", 1000, {}, QRectF(12, 10, 276, 172)},
      {"a minimum larger than the space wins", {}, 290, QRectF(12, 10, 290, 290)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestWindow t(QSizeF(300, 200));
    t.set_root_render([&](Window&) {
      Element box = div().id("box").absolute().left(px(12)).right(px(12)).top(px(10)).bottom(
          px(18));
      if (c.max) box.max_w(px(*c.max)).max_h(px(*c.max));
      if (c.min) box.min_w(px(*c.min)).min_h(px(*c.min));
      return div().relative().size_full().child(std::move(box));
    });
    t.draw();
    EXPECT_EQ(*t.bounds("box"), c.bounds);
  }
}

}  // namespace
}  // namespace korvo_ui
