// korvo/gui/style/cards_test.cpp — the text scale, the meter track, the selectable and floating
// cards and the placeholder line.
#include "korvo/gui/style/cards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/motion.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::painted_run;
using internal::probe_theme;
using internal::qcolor;
using korvo_ui::px;

// Checks the text scale and the kit's cards by drawing them in a test window and reading back
// bounds, painted styles and pixels. CardFixture calls its builder at each render inside a 200 by
// 100 px column at the window's origin, so a test changes a captured variable and draws again to
// see the next state. Fades are stepped by advancing the window's clock between draws. Tests that
// need a surface behind the card or another window size set up a TestWindow of their own.
struct CardFixture {
  korvo_ui::TestWindow t{QSizeF(300, 200)};
  std::function<korvo_ui::Element()> build;
  explicit CardFixture(std::function<korvo_ui::Element()> b) : build(std::move(b)) {
    // The callback captures this, so a fixture must stay where it was built.
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(
          korvo_ui::div().flex().flex_col().w(px(200)).h(px(100)).child(build()));
    });
  }
};

// At 9 the last size would be 7 and is raised to 8; at 2 just the first, 2 + 9 = 11, stays above
// the floor.
TEST(TextScale, FiveSizesFromTheInterfaceFontSizeNoneBelowEight) {
  const struct {
    float u;
    TextScale scale;
  } kCases[] = {{13, {22, 15, 13, 12, 11}},
                {9, {18, 11, 9, 8, 8}},
                {20, {29, 22, 20, 19, 18}},
                {2, {11, 8, 8, 8, 8}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.u);
    Appearance a;
    a.ui_font_size = c.u;
    EXPECT_EQ(text_scale(a), c.scale);
  }
}

// The row without a value still passes 0.7, to show that the number is ignored when the flag is
// false.
TEST(MeterTrack, FillsTheClampedFractionOnlyWithAValue) {
  const Theme t = probe_theme();
  const Rgba fill{1, 0, 0, 1};
  const struct {
    bool has_value;
    float value;
    int red_pixels;  // of the 200 px track, on its middle row
  } kCases[] = {
      {false, 0.7f, 0}, {true, 0.5f, 100}, {true, 1.7f, 200}, {true, -0.3f, 0}, {true, NAN, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    CardFixture f(
        [&] { return meter_track("korvo-meter-test", c.has_value, fill, t, c.value, 6); });
    const QImage im = f.t.render_image();
    EXPECT_EQ(f.t.bounds("korvo-meter-test")->size(), QSizeF(200, 6));
    int red = 0;
    // An exact match is asked for, so blended pixels at the fill's ends drop out of the sum.
    for (int x = 0; x < 200; ++x) red += color_at(im, x, 3) == QColor(255, 0, 0);
    EXPECT_NEAR(red, c.red_pixels, 6);  // the pill's round ends
    // The track shows `muted` at 0.18 of its alpha where the fill does not reach.
    if (c.red_pixels < 190) {
      // x = 196 is past the 100 px fill of the 0.5 row but still on the track. The full row has no
      // bare track there and is skipped.
      EXPECT_NEAR(color_at(im, 196, 3).alphaF(), 0.18, 1.0 / 255);
    }
  }
}

TEST(SelectCard, OutlineFadesInOnSelectionAndGoesAtOnceOnDeselection) {
  const Theme t = probe_theme();
  bool selected = false;
  // selected is captured by reference, so each draw builds the card from its current value.
  CardFixture f([&] { return select_card("korvo-board-card-1", selected, t).h(px(40)); });
  f.t.draw();
  EXPECT_FALSE(f.t.bounds("korvo-board-card-1-outline").has_value());
  // The middle of the 200 by 40 px card, clear of its border.
  EXPECT_EQ(color_at(f.t.render_image(), 100, 20), qcolor(t.panel_dim));

  selected = true;
  f.t.draw();
  auto outline_opacity = [&] {
    return f.t.window().painted_style_of("korvo-board-card-1-outline")->opacity_factor;
  };
  // The clock has not moved since the outline first appeared, so the fade stands at its start.
  EXPECT_FLOAT_EQ(outline_opacity(), 0);
  f.t.clock().advance(70ms);
  f.t.draw();
  // 70 of the 140 ms is half the time, which the easing curve turns into the opacity.
  EXPECT_NEAR(outline_opacity(), ease_out_quint(0.5f), 1e-4);
  f.t.clock().advance(70ms);
  f.t.draw();
  EXPECT_FLOAT_EQ(outline_opacity(), 1);
  // Placed inside the card's 1 px border.
  EXPECT_EQ(*f.t.bounds("korvo-board-card-1-outline"),
            f.t.bounds("korvo-board-card-1")->adjusted(1, 1, -1, -1));
  EXPECT_EQ(f.t.window().painted_style_of("korvo-board-card-1-outline")->border_hsla,
            to_hsla(t.border_strong));
  f.t.render_image();  // the fill eases to its new rest colour from the first painted frame
  f.t.clock().advance(1s);
  EXPECT_EQ(color_at(f.t.render_image(), 100, 20), qcolor(t.panel));

  selected = false;
  // This frame without the outline is needed: if selected went false and true again between two
  // draws, the fade would not restart.
  f.t.draw();
  EXPECT_FALSE(f.t.bounds("korvo-board-card-1-outline").has_value());
  selected = true;
  f.t.draw();
  EXPECT_FLOAT_EQ(outline_opacity(), 0);  // a new selection fades in again
}

TEST(FloatingCard, APressInsideGoesNoFurther) {
  const Theme t = probe_theme();
  int behind = 0;
  korvo_ui::TestWindow w(QSizeF(300, 200));
  w.set_root_render([&](korvo_ui::Window&) {
    // The card is a child of the surface, so a press it did not stop would reach the counting
    // listener.
    return korvo_ui::div()
        .id("surface")
        .size_full()
        .on_mouse_down(korvo_ui::MouseButton::Left,
                       [&](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) { ++behind; })
        .child(floating_card(t).id("card").w(px(100)).h(px(50)));
  });
  w.draw();
  w.mouse_down_at(QPointF(50, 25));
  w.mouse_up_at(QPointF(50, 25));
  EXPECT_EQ(behind, 0);
  // A press outside the card must count. This shows that the zero above comes from the card and
  // not from a dead listener.
  w.mouse_down_at(QPointF(200, 150));
  w.mouse_up_at(QPointF(200, 150));
  EXPECT_EQ(behind, 1);
}

TEST(DropdownPanel, ScrollsItsRowsInsideAFixedWidthWithQuarterRemPadding) {
  const Theme t = probe_theme();
  korvo_ui::TestWindow w(QSizeF(400, 300));
  w.set_root_render([&](korvo_ui::Window&) {
    korvo_ui::Element panel = dropdown_panel("panel", t).max_h(px(100));
    for (int i = 0; i < 10; ++i) {
      // Ten rows of 20 px with nine gaps of 4 px need 236 px. Without flex_shrink_0 they could be
      // squeezed into the limited height instead of overflowing.
      panel.child(korvo_ui::div().id("row-" + std::to_string(i)).h(px(20)).flex_shrink_0());
    }
    return korvo_ui::div().size_full().child(std::move(panel));
  });
  w.draw();
  EXPECT_EQ(w.bounds("panel")->width(), 260);
  EXPECT_EQ(w.bounds("panel")->height(), 100);
  EXPECT_EQ(w.bounds("row-0")->topLeft(), QPointF(5, 5));  // 1 px border and 4 px padding
  // Row 0 runs from 5 to 25, and the gap brings the next row to 29.
  EXPECT_EQ(w.bounds("row-1")->top(), 29);                 // 4 px gap
}

TEST(PlaceholderLine, FillsTheFreeSpaceAndCentresItsTextAtTheFontSizeButNotBelowEight) {
  const Theme t = probe_theme();
  // 6 lies below the floor and must show as 8, while 13 passes unchanged.
  for (float u : {6.0f, 13.0f}) {
    SCOPED_TRACE(u);
    Appearance a;
    a.ui_font_size = u;
    CardFixture f([&] { return placeholder_line(t, a, "Reading changes…").id("line"); });
    f.t.draw();
    // The fixture's inner box is a flex column, so the line stretches to its full 100 px.
    EXPECT_EQ(f.t.bounds("line")->size(), QSizeF(200, 100));
    const auto* n = internal::text_node(f.t.window(), "Reading changes…");
    ASSERT_NE(n, nullptr);
    const auto& style = f.t.window().frame().text_styles[n->text_style];
    EXPECT_EQ(style.font_size, std::max(u, 8.0f));
    EXPECT_EQ(style.color, to_hsla(t.muted));
    EXPECT_NEAR(n->bounds.center().x(), 100, 0.5);
    EXPECT_NEAR(n->bounds.center().y(), 50, 0.5);
  }
}

}  // namespace
}  // namespace korvo::gui::style
