// korvo/gui/style/kit_ops_test.cpp — the number key, the pointer key, bounds memory, the triangle
// and the pane backdrop.
#include "korvo/gui/style/kit_ops.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::RadiusGuard;
using korvo_ui::px;

// Checks the kit's small operations in two ways: the number and pointer keys by calling them
// directly, the rest by drawing. Bounds memory is filled by a real window draw and then read back,
// the triangle is painted straight into an image, and the backdrop is rendered in a window and
// judged by its bounds, its style and its pixels. The pixel checks pick points well inside, at or
// just past an edge, so a change of shape by a pixel or two shows up.
TEST(NumberInName, DigitsFromTheFirstDigitToTheEndAndNothingElse) {
  const std::string max = std::to_string(std::numeric_limits<std::uint64_t>::max());
  const struct {
    std::string name;
    std::optional<std::uint64_t> number;
  } kCases[] = {
      {"mac-12", 12},
      {"12", 12},
      {"a12b", std::nullopt},
      {"mac-1b", std::nullopt},
      {"mac", std::nullopt},
      {"", std::nullopt},
      {"m007", 7},
      {"box-" + max, UINT64_MAX},
      {"box-18446744073709551616", std::nullopt},  // one past 64 bits
      {"box-" + max + "0", std::nullopt},
      {"1-2", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(number_in_name(c.name), c.number);
  }
}

TEST(PointerKey, ReportsEachChangeOnceAndStoresTheTime) {
  PointerKey state;
  const korvo_ui::Instant t0 = korvo_ui::Instant(10s);
  // A key set on a fresh state counts as a change from absent to present.
  EXPECT_TRUE(pointer_key(state, "row-1", t0));
  EXPECT_FALSE(pointer_key(state, "row-1", t0 + 1s));
  // The time moves on although the call before reported no change.
  EXPECT_EQ(state.at, t0 + 1s);
  EXPECT_TRUE(pointer_key(state, "row-2", t0 + 2s));
  EXPECT_TRUE(pointer_key(state, std::nullopt, t0 + 3s));  // the pointer left
  EXPECT_FALSE(pointer_key(state, std::nullopt, t0 + 4s));
  EXPECT_FALSE(state.key.has_value());
  // Leaving cleared the stored key, so coming back to the same row is reported again.
  EXPECT_TRUE(pointer_key(state, "row-2", t0 + 5s));
}

TEST(BoundsMemory, RecordsWhatRendersReportAndKnowsNothingOfOtherIds) {
  korvo_ui::TestWindow t(QSizeF(300, 100));
  auto memory = std::make_shared<BoundsMemory>();
  auto slot = std::make_shared<std::optional<QRectF>>();
  // The left padding of 20 puts the tab at x = 20, the same offset the slot recorder is given to
  // take away.
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().flex_row().pl(px(20)).child(
        korvo_ui::div()
            .id("korvo-tab-1")
            .relative()
            .w(px(50))
            .h(px(20))
            .child(bounds_reporter(bounds_recorder(memory, "korvo-tab-1")))
            .child(bounds_reporter(slot_recorder(slot, 20))));
  });
  // Setting the root render paints nothing yet, so the memory is empty until the draw.
  EXPECT_FALSE(memory->lookup("korvo-tab-1").has_value());
  t.draw();
  EXPECT_EQ(memory->lookup("korvo-tab-1"), QRectF(20, 0, 50, 20));
  // The slot holds x = 20 - 20 = 0, relative to the padded strip, while the memory above keeps the
  // window's x of 20.
  EXPECT_EQ(*slot, QRectF(0, 0, 50, 20));
  EXPECT_FALSE(memory->lookup("korvo-tab-2").has_value());
  // A second record for the same id replaces the first.
  memory->record("korvo-tab-1", QRectF(1, 2, 3, 4));
  EXPECT_EQ(memory->lookup("korvo-tab-1"), QRectF(1, 2, 3, 4));
}

TEST(PaintTriangle, FillsARightPointingChevronFiveByEight) {
  QImage im(20, 20, QImage::Format_ARGB32_Premultiplied);
  im.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter p(&im);
    paint_triangle(p, Rgba{1, 0, 0, 1}, 5, 10);
  }
  EXPECT_EQ(color_at(im, 6, 10), QColor(255, 0, 0));  // inside, near the base
  // Near the tip the triangle covers only part of the pixel, so antialiasing leaves a partial
  // alpha and the test asks just for some paint.
  EXPECT_EQ(color_at(im, 9, 10).alpha() > 0, true);   // towards the tip at (10, 10)
  EXPECT_EQ(color_at(im, 11, 10).alpha(), 0);         // past the tip
  EXPECT_EQ(color_at(im, 4, 10).alpha(), 0);          // left of the base
  EXPECT_EQ(color_at(im, 5, 5).alpha(), 0);           // above the top corner (5, 6)
}

TEST(PaneBackdrop, RoundsOnlyTheCornersOnTheWindowsCorner) {
  // The expected radii of 8 below depend on this setting.
  RadiusGuard radius(8);
  const struct {
    std::array<bool, 4> corners;
    korvo_ui::Corners radii;
  } kCases[] = {{{false, false, false, false}, {0, 0, 0, 0}},
                {{true, true, true, true}, {8, 8, 8, 8}},
                {{true, false, false, true}, {8, 0, 0, 8}}};
  for (const auto& c : kCases) {
    PaneFrame frame;
    frame.rect = QRectF(10, 20, 100, 50);
    frame.corners = c.corners;
    korvo_ui::TestWindow t(QSizeF(200, 100));
    t.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().relative().size_full().child(
          pane_backdrop(frame, Rgba{1, 0, 0, 1}).id("backdrop"));
    });
    const QImage im = t.render_image();
    EXPECT_EQ(*t.bounds("backdrop"), frame.rect);
    // The style check covers all four radii; the pixel checks below look at the two top corners.
    EXPECT_EQ(t.window().painted_style_of("backdrop")->radii, c.radii);
    EXPECT_EQ(color_at(im, 10, 20).alpha() > 128, !c.corners[0]);
    // The rectangle starts at x = 10 and is 100 wide, so its last column is 109. A rounded corner
    // leaves that corner pixel mostly unpainted, a square one fills it.
    EXPECT_EQ(color_at(im, 109, 20).alpha() > 128, !c.corners[1]);
  }
}

}  // namespace
}  // namespace korvo::gui::style
