// korvo/gui/style/skeleton_test.cpp — the skeleton's pulse on the injected clock, its stillness
// in energy mode, its shape and the skeleton rows.
#include "korvo/gui/style/skeleton.h"

#include <gtest/gtest.h>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using korvo_ui::px;

// Calls the function directly, without a window or a clock, so it covers progress values that a
// running animation may not land on.
TEST(SkeletonOpacity, RisesSixTimesFromTheRestLevelAndEndsAtIt) {
  // At 1/12 the pulse is 6/12 = 0.5 into its first rise: 0.55 + 0.45 × 0.5 = 0.775. Just before
  // 1/6 it is 0.994 in, giving about 0.997, and at 1/6 it drops back to 0.55. Progress -1 and 2
  // are clamped to 0 and 1.
  const struct {
    float progress, opacity;
  } kCases[] = {{0, 0.55f},        {1.0f / 12, 0.775f}, {1.0f / 6 - 1e-3f, 0.997f},
                {1.0f / 6, 0.55f}, {0.5f, 0.55f},       {0.75f, 0.775f},
                {1, 0.55f},        {-1, 0.55f},         {2, 0.55f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.progress);
    EXPECT_NEAR(skeleton_opacity(c.progress), c.opacity, 1e-3);
  }
}

TEST(Skeleton, PulsesOnceOverEightPointFourSecondsThenRests) {
  const Theme t = probe_theme();
  korvo_ui::TestWindow w(QSizeF(200, 50));
  w.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().items_start().child(
        skeleton("korvo-tab-skeleton-tile-0", t, 20, 20));
  });
  // Reads the style of the last painted frame, so each clock advance needs a `draw` before the
  // opacity is checked.
  auto opacity = [&] {
    return w.window().painted_style_of("korvo-tab-skeleton-tile-0")->opacity_factor;
  };
  // The first draw starts the pulse; the advances below add up from here.
  w.draw();
  EXPECT_FLOAT_EQ(opacity(), 0.55f);
  EXPECT_TRUE(w.window().animating());
  // 700 of 8400 ms is progress 1/12.
  w.clock().advance(700ms);  // half of the first rise
  w.draw();
  EXPECT_NEAR(opacity(), 0.775f, 1e-4);
  // 1400 of 8400 ms is 1/6, where rounding could land a hair below a whole rise;
  // `skeleton_opacity` snaps that to the rest level instead of the peak.
  w.clock().advance(700ms);  // the first rise is over
  w.draw();
  EXPECT_NEAR(opacity(), 0.55f, 1e-4);
  w.clock().advance(7s);  // 8.4 s in
  w.draw();
  EXPECT_FLOAT_EQ(opacity(), 0.55f);
  EXPECT_FALSE(w.window().animating());
  // A pulse that looped would be animating again by now.
  w.clock().advance(1h);
  w.draw();
  EXPECT_FLOAT_EQ(opacity(), 0.55f);
  EXPECT_FALSE(w.window().animating());
}

TEST(Skeleton, EnergyModeDrawsItFullyOpaqueAndStill) {
  const Theme t = probe_theme();
  korvo_ui::TestWindow w(QSizeF(200, 50));
  // Set before the first draw, so the skeleton never begins to pulse. It then stays at opacity 1,
  // not at the 0.55 where a finished pulse rests.
  w.app().set_reduced_motion(true);
  w.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().items_start().child(skeleton("s", t, 20, 20));
  });
  w.draw();
  EXPECT_FLOAT_EQ(w.window().painted_style_of("s")->opacity_factor, 1);
  EXPECT_FALSE(w.window().animating());
  // A running pulse would show 0.775 at this point.
  w.clock().advance(700ms);
  w.draw();
  EXPECT_FLOAT_EQ(w.window().painted_style_of("s")->opacity_factor, 1);
}

TEST(Skeleton, ACircleAndAPillOnPanelDim) {
  const Theme t = probe_theme();
  korvo_ui::TestWindow w(QSizeF(200, 50));
  w.app().set_reduced_motion(true);  // full opacity, so pixels show the colour itself
  w.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div()
        .flex()
        .items_start()
        .child(skeleton("tile", t, 20, 20))
        .child(skeleton("label", t, 120, 10));
  });
  const QImage im = w.render_image();
  EXPECT_EQ(color_at(im, 10, 10), internal::qcolor(t.panel_dim));
  // The root has no background, so a pixel outside the round shape stays fully transparent.
  EXPECT_EQ(color_at(im, 1, 1).alpha(), 0);            // the circle's corner
  // The label covers rows 0 to 9, so row 10 crosses the tile alone and the run is its full
  // diameter.
  EXPECT_EQ(internal::painted_run(im, 10).count, 20);  // the circle's middle row
  EXPECT_EQ(w.bounds("label")->size(), QSizeF(120, 10));
  // The label starts at x = 20, right after the tile, so its centre is at (80, 5).
  EXPECT_EQ(color_at(im, 80, 5), internal::qcolor(t.panel_dim));
}

TEST(SkeletonLines, RowsAndBarsFollowTheFontSizeWithIndexedIds) {
  const Theme t = probe_theme();
  const float widths[] = {0.7f, 0.55f, 0.8f};
  // `row` is U + 15 and `bar` is max(U, 8): for U = 5 that is 20 and 8.
  const struct {
    float u;
    float row, bar;
  } kCases[] = {{13, 28, 13}, {5, 20, 8}, {20, 35, 20}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.u);
    Appearance a;
    a.ui_font_size = c.u;
    korvo_ui::TestWindow w(QSizeF(300, 200));
    w.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(
          korvo_ui::div().flex().flex_col().w(px(216)).children(
              skeleton_lines(t, a, "korvo-files-skeleton", std::max(c.u, 8.0f), widths, 0, 3, 0)));
    });
    w.draw();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const auto bar = w.bounds("korvo-files-skeleton-" + std::to_string(i));
      ASSERT_TRUE(bar.has_value());
      EXPECT_EQ(bar->height(), c.bar);
      // 216 px less 8 px on each side leaves 200, so the bars are 140, 110 and 160 px wide.
      EXPECT_NEAR(bar->width(), widths[i] * 200, 1e-3);  // of the row inside its 8 px padding
      // Bars are centred in their rows: for U = 13 the second starts at 28 + 7.5 = 35.5.
      EXPECT_NEAR(bar->top(), c.row * i + (c.row - c.bar) / 2, 1e-3);
    }
  }
  // A part of the list, numbered from a later index; positions past the list are left out.
  Appearance a;
  // `last` = 9 is cut to 3, leaving positions 1 and 2, which take the ids 4 and 5.
  auto rows = skeleton_lines(t, a, "korvo-git-history-skeleton", 8, widths, 1, 9, 4);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].child_elements().size(), 1u);
  EXPECT_EQ(rows[1].child_elements()[0].element_id(), "korvo-git-history-skeleton-5");
  // A range whose start lies past its end gives no rows.
  EXPECT_TRUE(skeleton_lines(t, a, "x", 8, widths, 3, 2, 0).empty());
}

}  // namespace
}  // namespace korvo::gui::style
