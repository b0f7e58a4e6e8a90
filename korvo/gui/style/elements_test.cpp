// korvo/gui/style/elements_test.cpp — the hover fill, the meter fill and the toggle knob, rendered
// through the test harness at chosen instants.
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/knob.h"
#include "korvo/gui/style/meter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/style_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::kBlue;
using internal::kRed;
using internal::painted_run;
using korvo_ui::px;

// Black at alpha 0, so a plain blend of the channels towards red would show as darkening, which
// the fade tests check for.
constexpr Rgba kClear{0, 0, 0, 0};

// A 120 × 24 row at the window's origin with a hover fill from `rest` to `hover`, and a label.
struct FillFixture {
  korvo_ui::TestWindow t{QSizeF(200, 100)};
  Rgba rest, hover;
  std::uint8_t cls = 0;

  // The callback reads `rest`, `hover` and `cls` at each draw, so a test may set `cls` after
  // construction. The root has no background: where the fill paints nothing, the image stays
  // transparent.
  FillFixture(Rgba r, Rgba h) : rest(r), hover(h) {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(
          tinted_child(korvo_ui::div().id("row").w(px(120)).h(px(24)).child(
                           korvo_ui::div().id("label").w(px(40)).h(px(24))),
                       rest, hover, cls));
    });
  }
  // Draws a new frame and samples the middle of the row, to the right of the 40 px label.
  QColor centre() { return color_at(t.render_image(), 60, 12); }
};

TEST(HoverFill, EasesToTheHoverColourWithEaseOutCubic) {
  FillFixture f(kBlue, kRed);
  EXPECT_EQ(f.centre(), QColor(0, 0, 255));
  f.t.mouse_move_to(QPointF(60, 12));
  EXPECT_EQ(f.centre(), QColor(0, 0, 255));  // the frame of entry still shows the rest colour
  // Half of the 120 ms ease. The frame drawn just above had to come first, since the ease is timed
  // from the frame that first sees the pointer.
  f.t.clock().advance(60ms);
  QColor mid = f.centre();
  const float s = ease_out_cubic(0.5f);
  // One step of an 8-bit channel is allowed for rounding.
  EXPECT_NEAR(mid.redF(), s, 1.0 / 255);
  EXPECT_NEAR(mid.blueF(), 1 - s, 1.0 / 255);
  EXPECT_TRUE(f.t.window().frame_requested());
  f.t.clock().advance(60ms);
  EXPECT_EQ(f.centre(), QColor(255, 0, 0));
  EXPECT_FALSE(f.t.window().frame_requested());

  // Over the label, drawn above the fill, the row still counts as hovered.
  f.t.mouse_move_to(QPointF(10, 12));
  f.t.clock().advance(1s);
  EXPECT_EQ(f.centre(), QColor(255, 0, 0));
}

TEST(HoverFill, FadesInFromTransparentWithTheHoverHueAndPaintsNothingAtAlphaZero) {
  FillFixture f(kClear, kRed);
  EXPECT_EQ(color_at(f.t.render_image(), 60, 12).alpha(), 0);
  f.t.mouse_move_to(QPointF(60, 12));
  // Draws the frame of entry, which starts the fade; without it the clock would move before there
  // was anything to time.
  f.t.render_image();
  f.t.clock().advance(30ms);
  QColor c = color_at(f.t.render_image(), 60, 12);
  EXPECT_GT(c.alpha(), 0);
  EXPECT_LT(c.alpha(), 255);
  EXPECT_EQ(c.red(), 255);  // no darkening on the way in
  EXPECT_EQ(c.green(), 0);
}

TEST(HoverFill, RedrawsWhenThePointerCrossesTheEdgeNotWhileItMovesWithin) {
  FillFixture f(kBlue, kRed);
  f.t.render_image();
  f.t.mouse_move_to(QPointF(60, 12));
  f.t.render_image();
  f.t.clock().advance(1s);
  // The ease must be over before the count is taken, since a running one asks for frames by itself
  // and would hide what the pointer's moves cause.
  f.t.render_image();
  int before = f.t.redraw_requests();
  f.t.mouse_move_to(QPointF(70, 14));
  EXPECT_EQ(f.t.redraw_requests(), before);
  // x = 150 is past the row's 120 px but still inside the window.
  f.t.mouse_move_to(QPointF(150, 14));
  EXPECT_GT(f.t.redraw_requests(), before);
}

TEST(HoverFill, EnergyModeJumpsAndRequestsOneFrame) {
  FillFixture f(kBlue, kRed);
  f.t.app().set_reduced_motion(true);
  f.t.render_image();
  int before = f.t.redraw_requests();
  f.t.mouse_move_to(QPointF(60, 12));
  EXPECT_EQ(f.centre(), QColor(255, 0, 0));
  f.t.advance(16ms);
  // The single request comes from the pointer entering; the colour is already final in that frame,
  // so nothing asks for another.
  EXPECT_EQ(f.t.redraw_requests(), before + 1);
  EXPECT_FALSE(f.t.window().frame_requested());
}

TEST(CornerClass, RadiusFromTheSettingCappedAtHalfTheShorterSide) {
  const struct {
    std::uint8_t cls;
    float g, w, h, want;
  } kCases[] = {
      {6, 8, 120, 24, 12}, {6, 8, 20, 32, 10}, {2, 10, 120, 24, 10}, {4, 0, 120, 24, 0},
      {4, 8, 120, 24, 12}, {1, 9, 120, 24, 6}, {3, 9, 120, 24, 12},  {0, 8, 120, 24, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.cls));
    // The function knows only the class and the setting, so the cap is applied here. A 20 × 32 box
    // shows that the shorter side counts even when it is the width: the cap is 10, not 16.
    EXPECT_FLOAT_EQ(std::min(corner_class_radius(c.cls, c.g), std::min(c.w, c.h) / 2), c.want);
  }
}

TEST(HoverFill, PillClassRoundsTheCorners) {
  FillFixture f(kBlue, kBlue);
  f.cls = 6;
  QImage im = f.t.render_image();
  EXPECT_EQ(color_at(im, 0, 0).alpha(), 0);  // the corner is cut by a 12 px radius
  EXPECT_EQ(color_at(im, 12, 2), QColor(0, 0, 255));
  EXPECT_EQ(color_at(im, 2, 12), QColor(0, 0, 255));
}

// A bar of w × h at the window's origin holding a meter at `fraction`.
struct MeterFixture {
  korvo_ui::TestWindow t{QSizeF(300, 50)};
  float w = 200, h = 6, fraction = 0;

  MeterFixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(
          korvo_ui::div().relative().w(px(w)).h(px(h)).child(meter_fill(kRed, fraction)));
    });
  }
  // Scans the row at half the bar's height, where a round-ended pill is at its widest.
  int pill_width() { return painted_run(t.render_image(), static_cast<int>(h / 2)).count; }
};

// The minimum is applied before the bar's limit: 1% of 200 is 2 px, raised to the height 6, while
// in a 4 px bar the 6 is cut back to 4. Zero and negative fractions paint nothing, not a minimum
// dot.
TEST(MeterFill, PillWidthAtLeastTheBarHeightAndAtMostTheBar) {
  const struct {
    float w, h, fraction;
    int want;
  } kCases[] = {
      {200, 6, 0.01f, 6},  // a round dot, not 2 px
      {200, 6, 0.5f, 100}, {200, 6, 1.5f, 200}, {4, 6, 0.5f, 4}, {200, 6, 0, 0}, {200, 6, -1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fraction);
    // A new fixture for each case: its first frame shows the fraction at once, where reusing one
    // would start a glide from the previous width.
    MeterFixture m;
    m.w = c.w, m.h = c.h, m.fraction = c.fraction;
    EXPECT_EQ(m.pill_width(), c.want);
  }
}

TEST(MeterFill, GlidesToANewFractionOver420ms) {
  MeterFixture m;
  EXPECT_EQ(m.pill_width(), 0);
  m.fraction = 0.5f;
  // The frame that first sees the new fraction still shows the old width; the glide is timed from
  // it, and 210 ms later is its halfway point.
  EXPECT_EQ(m.pill_width(), 0);
  m.t.clock().advance(210ms);
  EXPECT_NEAR(m.pill_width(), 100 * ease_out_cubic(0.5f), 1);
  m.t.clock().advance(210ms);
  EXPECT_EQ(m.pill_width(), 100);
  EXPECT_FALSE(m.t.window().frame_requested());

  m.t.app().set_reduced_motion(true);
  m.fraction = 0.25f;
  // With reduced motion the same frame already shows the new width, 0.25 × 200 = 50.
  EXPECT_EQ(m.pill_width(), 50);
  EXPECT_FALSE(m.t.window().frame_requested());
}

// A track of w × 20 at the window's origin holding a knob.
struct KnobFixture {
  korvo_ui::TestWindow t{QSizeF(100, 40)};
  float w = 38;
  bool on = false;
  Rgba off_color = kBlue;

  KnobFixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(korvo_ui::div().relative().w(px(w)).h(px(20)).child(
          toggle_knob(to_hsla(kRed), to_hsla(off_color), on)));
    });
  }
  QImage frame() { return t.render_image(); }
  // Row 10 is the middle of the 20 px track and so of the knob, which gives the knob's true left
  // edge.
  int left() { return painted_run(frame(), 10).first; }
};

TEST(ToggleKnob, SitsTwoPixelsInFromEitherEnd) {
  KnobFixture k;
  QImage off = k.frame();
  EXPECT_EQ(painted_run(off, 10).first, 2);
  EXPECT_EQ(painted_run(off, 10).count, 16);
  // Its top is 2 px down: the column through its centre starts at y = 2.
  int top = -1;
  for (int y = 0; y < 20 && top < 0; ++y) {
    // Only a pixel at least half opaque counts as the edge, so a faint antialiased one does not
    // shift the result.
    if (color_at(off, 10, y).alpha() >= 128) top = y;
  }
  EXPECT_EQ(top, 2);

  KnobFixture on;
  on.on = true;
  // The right-hand position is the track's width less the knob and the margin: 38 − 16 − 2 = 20.
  EXPECT_EQ(on.left(), 20);

  KnobFixture narrow;
  // Here 18 − 16 − 2 would put the knob at 0, so it keeps to the 2 px margin and does not move
  // when toggled.
  narrow.w = 18;
  EXPECT_EQ(narrow.left(), 2);
  narrow.on = true;
  EXPECT_EQ(narrow.left(), 2);
}

TEST(ToggleKnob, SlidesIn120msAndReversesFromWhereItIs) {
  KnobFixture k;
  EXPECT_EQ(k.left(), 2);
  k.on = true;
  EXPECT_EQ(k.left(), 2);
  k.t.clock().advance(60ms);
  const float at_60 = 2 + 18 * ease_out_cubic(0.5f);
  // The knob lies at a fraction of a pixel while it slides, and the run starts at the first pixel
  // at least half covered: an edge at 17.75 leaves pixel 17 a quarter covered, so the run starts
  // at 18.
  EXPECT_NEAR(k.left(), std::ceil(at_60 - 0.5f), 1);
  k.on = false;  // toggled back midway
  // The clock has not moved, so the knob must be where it was; a slide that restarted from the far
  // end would jump to 20 here.
  EXPECT_NEAR(k.left(), std::ceil(at_60 - 0.5f), 1);
  k.t.clock().advance(60ms);
  EXPECT_LT(k.left(), at_60);
  EXPECT_GT(k.left(), 2);
  k.t.clock().advance(60ms);
  // The way back takes a full 120 ms from the reversal, though the knob had not reached the other
  // end.
  EXPECT_EQ(k.left(), 2);
  EXPECT_FALSE(k.t.window().frame_requested());
}

TEST(ToggleKnob, TransparentOffColourFadesInWithTheOnHue) {
  KnobFixture k;
  k.off_color = kClear;
  EXPECT_EQ(color_at(k.frame(), 10, 10).alpha(), 0);
  k.on = true;
  k.frame();
  k.t.clock().advance(30ms);
  QImage im = k.frame();
  // The knob has moved on by now, so its centre is taken from the painted run: the left edge plus
  // half of its 16 px.
  const int centre = painted_run(im, 10, 1).first + 8;
  QColor c = color_at(im, centre, 10);
  EXPECT_GT(c.alpha(), 0);
  EXPECT_LT(c.alpha(), 255);
  EXPECT_EQ(c.red(), 255);  // no dark fringe
}

}  // namespace
}  // namespace korvo::gui::style
