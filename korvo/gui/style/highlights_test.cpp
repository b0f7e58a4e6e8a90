// korvo/gui/style/highlights_test.cpp — the glide highlight over a tab strip and the hover
// highlight over a list, rendered through the test harness at chosen instants.
#include "korvo/gui/style/highlights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/style_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::kRed;
using internal::painted_run;
using korvo_ui::px;

// Four 100 px tabs in a strip 30 px high at the window's origin; the chosen one reports to the
// glide highlight.
struct Strip {
  // The render callback reads these fields afresh in every frame, so a test changes one and
  // renders again. `target` must live here, not in the callback, or the highlight would lose its
  // place between frames.
  korvo_ui::TestWindow t{QSizeF(500, 60)};
  GlideTarget target = make_glide_target();
  int chosen = 0;
  float tab_width = 100;
  float bleed = 0;
  std::uint8_t cls = 0;

  Strip() {
    // The callback captures `this`, so a Strip must stay where it was built.
    t.set_root_render([this](korvo_ui::Window&) {
      auto strip = korvo_ui::div().id("strip").relative().flex().h(px(30)).child(
          glide_highlight("korvo-tab-glide", kRed, target, bleed, std::nullopt, cls, false));
      for (int i = 0; i < 4; ++i) {
        auto tab =
            korvo_ui::div().id("tab-" + std::to_string(i)).relative().w(px(tab_width)).h(px(30));
        // Only the chosen tab reports. With `chosen` at -1 no tab does, and the target stays unset
        // for that frame.
        if (i == chosen) tab.child(bounds_reporter([t = target](QRectF b) { *t = b; }));
        strip.child(std::move(tab));
      }
      // The 20 px padding puts tab i at x = 20 + i × tab_width and leaves room to the left for a
      // bleed to show.
      return korvo_ui::div().size_full().pl(px(20)).child(std::move(strip));
    });
  }
  // Each call renders a new frame, so it can start or advance a move; it is not a mere reading of
  // the last image.
  internal::Run run() { return painted_run(t.render_image(), 15); }
};

TEST(GlideHighlight, SpringsToATab200pxAwayWithAnOvershootAndSettlesIn340ms) {
  Strip s;
  EXPECT_EQ(s.run().first, 20);
  EXPECT_EQ(s.run().count, 100);
  s.chosen = 2;
  EXPECT_EQ(s.run().first, 20);  // the frame of the change starts the travel
  // The spring's first peak, at π/9 of the way: 200 px × 1.061 past the start.
  s.t.clock().advance(std::chrono::microseconds(static_cast<long>(std::numbers::pi / 9 * 340000)));
  // With the numbers: e^(-8π/9) ≈ 0.061, so the peak lies near 20 + 212 = 232, past the resting
  // place at 220 that the next check rules out.
  EXPECT_NEAR(s.run().first, 20 + 200 * (1 + std::exp(-8 * std::numbers::pi / 9)), 1);
  EXPECT_GT(s.run().first, 220);
  s.t.clock().advance(340ms);
  EXPECT_EQ(s.run().first, 220);
  // A settled highlight must stop asking for frames, or an idle window would repaint without end.
  EXPECT_FALSE(s.t.window().frame_requested());
}

TEST(GlideHighlight, ReselectingMidwayContinuesFromWhereItIs) {
  Strip s;
  s.run();
  s.chosen = 2;
  s.run();
  s.t.clock().advance(60ms);
  int midway = s.run().first;
  EXPECT_GT(midway, 20);
  s.chosen = 0;
  // The frame that changes the target must show no jump: the new move starts at the place on
  // screen, not at tab 0 or tab 2.
  EXPECT_NEAR(s.run().first, midway, 1);
  s.t.clock().advance(60ms);
  EXPECT_LT(s.run().first, midway);
}

TEST(GlideHighlight, GrowingTabSnapsOnceTheLastMoveIsOver) {
  Strip s;
  s.run();
  // Lets the whole travel time pass, since a size change is snapped to only when no move is
  // running.
  s.t.clock().advance(340ms);
  s.tab_width = 120;
  EXPECT_EQ(s.run().count, 120);
  EXPECT_FALSE(s.t.window().frame_requested());
}

TEST(GlideHighlight, SquareCornersWithBleedOverhangBothSides) {
  Strip s;
  s.tab_width = 180;
  s.bleed = 4;
  set_corner_radius(0, false);
  internal::Run r = s.run();
  // The radius is process-wide, so it goes back to the default before the checks; later tests then
  // start from it whatever the checks find.
  set_corner_radius(kDefaultCornerRadius, false);
  // 4 px of bleed on each side: 20 - 4 = 16, and 180 + 2 × 4 = 188.
  EXPECT_EQ(r.first, 16);
  EXPECT_EQ(r.count, 188);
}

TEST(GlideHighlight, UnsetTargetPaintsNothingAndKeepsItsPlace) {
  Strip s;
  s.run();
  s.chosen = -1;
  EXPECT_EQ(s.run().count, 0);
  // Time spent hidden must not count towards the next move, which starts in the frame where the
  // target is set again.
  s.t.clock().advance(1s);
  s.chosen = 1;
  EXPECT_EQ(s.run().first, 20);  // travels from where it last was
  s.t.clock().advance(340ms);
  EXPECT_EQ(s.run().first, 120);
}

// Three 24 px rows in a list 100 px wide at the window's origin, each with a probe.
struct List {
  korvo_ui::TestWindow t{QSizeF(200, 120)};
  RowList rows = make_row_list();

  List() {
    // Rows lie at y 0–24, 24–48 and 48–72, so 12, 36 and 60 are their middles. The callback
    // captures `this`, as in Strip.
    t.set_root_render([this](korvo_ui::Window&) {
      auto list = korvo_ui::div().id("list").relative().w(px(100)).child(
          hover_highlight("korvo-list-hover", rows, kRed, 0, 0));
      for (int i = 0; i < 3; ++i) {
        list.child(korvo_ui::div()
                       .id("row-" + std::to_string(i))
                       .relative()
                       .h(px(24))
                       .child(row_probe(rows)));
      }
      return korvo_ui::div().size_full().child(std::move(list));
    });
  }
  QImage frame() { return t.render_image(); }
  int alpha_at(const QImage& im, int y) { return color_at(im, 50, y).alpha(); }
};

TEST(HoverHighlight, FadesInAtTheFirstRowAndSpringsToTheNext) {
  List l;
  // Also lays the rows out once, so that the mouse move that follows has hitboxes to meet.
  EXPECT_EQ(l.alpha_at(l.frame(), 12), 0);
  l.t.mouse_move_to(QPointF(50, 12));
  EXPECT_EQ(l.alpha_at(l.frame(), 12), 0);  // shows there at once, at level 0
  l.t.clock().advance(60ms);
  QImage im = l.frame();
  // Half of the 120 ms fade: ease-out cubic gives 1 - 0.5³ = 0.875, an alpha of about 223.
  EXPECT_NEAR(l.alpha_at(im, 12), 255 * ease_out_cubic(0.5f), 1);
  EXPECT_EQ(l.alpha_at(im, 36), 0);
  l.t.clock().advance(60ms);
  EXPECT_EQ(l.alpha_at(l.frame(), 12), 255);

  l.t.mouse_move_to(QPointF(50, 36));
  // Starts the travel; without this frame the clock would advance before the move had begun.
  l.frame();
  l.t.clock().advance(60ms);
  im = l.frame();
  int top = -1;
  for (int y = 0; y < 72 && top < 0; ++y) {
    // The first line of at least half alpha is taken as the top edge. If none is found, `top`
    // stays -1 and the check below fails.
    if (l.alpha_at(im, y) >= 128) top = y;
  }
  EXPECT_GT(top, 0);  // on its way down
  // The second row starts at 24; the margin up to 30 allows for the spring's overshoot, about 24 ×
  // 1.061 = 25.5.
  EXPECT_LT(top, 30);
  l.t.clock().advance(340ms);
  im = l.frame();
  EXPECT_EQ(l.alpha_at(im, 12), 0);
  EXPECT_EQ(l.alpha_at(im, 36), 255);
  EXPECT_FALSE(l.t.window().frame_requested());
}

TEST(HoverHighlight, LeavingFadesOutInPlaceAndReenteringSpringsFromThere) {
  List l;
  l.frame();
  l.t.mouse_move_to(QPointF(50, 12));
  l.frame();
  l.t.clock().advance(200ms);
  l.frame();
  l.t.mouse_move_to(QPointF(150, 100));  // off the list
  l.frame();
  // A quarter of the fade leaves a level of about 1 - 0.58 = 0.42, well above kHoverVisibleLevel,
  // so the next row is travelled to.
  l.t.clock().advance(30ms);
  QImage im = l.frame();
  EXPECT_GT(l.alpha_at(im, 12), 0);
  EXPECT_LT(l.alpha_at(im, 12), 255);
  l.t.mouse_move_to(QPointF(50, 60));  // the third row, while still visible
  l.frame();
  l.t.clock().advance(60ms);
  im = l.frame();
  EXPECT_EQ(l.alpha_at(im, 70), 0);  // travelling from the first row, not jumped
  EXPECT_GT(l.alpha_at(im, 40), 0);
  l.t.clock().advance(400ms);
  EXPECT_EQ(l.alpha_at(l.frame(), 70), 255);
}

TEST(HoverHighlight, MovesBetweenRowsRedrawButMovesWithinARowDoNot) {
  List l;
  l.frame();
  l.t.mouse_move_to(QPointF(50, 12));
  l.frame();
  // Ends the fade, so that no running animation adds to the redraw count taken below.
  l.t.clock().advance(1s);
  l.frame();
  int before = l.t.redraw_requests();
  l.t.mouse_move_to(QPointF(60, 14));
  // No frame is rendered between the moves and the counts, so a rise can only come from handling
  // the move itself.
  EXPECT_EQ(l.t.redraw_requests(), before);
  l.t.mouse_move_to(QPointF(60, 40));
  EXPECT_GT(l.t.redraw_requests(), before);
}

TEST(HoverHighlight, EnergyModeShowsTheRowAtOnce) {
  List l;
  l.t.app().set_reduced_motion(true);
  l.frame();
  l.t.mouse_move_to(QPointF(50, 36));
  QImage im = l.frame();
  // The clock has not advanced, so full alpha in this first frame means the fade was skipped.
  EXPECT_EQ(l.alpha_at(im, 36), 255);
  EXPECT_FALSE(l.t.window().frame_requested());
}

TEST(DropHighlight, FillsWithTheAccentAtAFractionOfItsAlpha) {
  Theme theme = default_theme();
  theme.accent = Rgba{1, 0, 0, 0.5f};
  korvo_ui::Style s;
  // The refinement is applied to a plain Style: 0.5 × 0.16 = 0.08, so the accent's own alpha is
  // scaled, not replaced.
  drop_highlight(theme)(s);
  EXPECT_EQ(s.background, korvo_ui::Fill(to_hsla(Rgba{1, 0, 0, 0.08f})));
}

}  // namespace
}  // namespace korvo::gui::style
