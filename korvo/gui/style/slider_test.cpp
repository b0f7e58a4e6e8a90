// korvo/gui/style/slider_test.cpp — the slider's zones and the values they report (clicks,
// drags, a drag released outside), the fill's width, the weak view, and the value mappings of
// the appearances window and the playground.
#include "korvo/gui/style/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using korvo_ui::px;

struct SliderView {
  float value = 0.5f;
  std::vector<float> reported;
};

// A 300 px slider reporting into a view; the track is the slider's full width.
struct SliderFixture {
  korvo_ui::TestWindow t{QSizeF(300, 60)};
  Theme theme = probe_theme();
  std::optional<korvo_ui::Entity<SliderView>> view;
  SliderFixture() {
    view = korvo_ui::Entity<SliderView>::create(t.app());
    t.set_root_render([this](korvo_ui::Window&) {
      korvo_ui::Element s = view ? slider("pg-slider", (*view)->value, theme, *view,
                                          [](float z, SliderView& v, korvo_ui::Context& cx) {
                                            v.reported.push_back(z);
                                            cx.notify();
                                          })
                                 : slider_element("pg-slider", 0, theme, nullptr);
      return korvo_ui::div().size_full().bg(korvo_ui::rgb(0x000000)).child(std::move(s));
    });
    t.draw();
  }
  std::vector<float>& reported() { return (*view)->reported; }
  QPointF zone(int i) { return t.center_of(slider_zone_id("pg-slider", i)); }
};

TEST(Slider, TwentyEqualZonesReportTheirValuesAtTheEdgesAndTheMiddle) {
  SliderFixture f;
  auto box = f.t.bounds("pg-slider");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->size(), QSizeF(300, 24));
  for (int i = 0; i < kSliderZones; ++i) {
    auto zb = f.t.bounds(slider_zone_id("pg-slider", i));
    ASSERT_TRUE(zb) << i;
    EXPECT_NEAR(zb->x(), i * 15.0, 0.01);
    EXPECT_NEAR(zb->width(), 15.0, 0.01);
    EXPECT_NEAR(zb->height(), 6.0, 0.01);
  }
  EXPECT_TRUE(f.t.bounds("pg-slider-zone-19"));
  EXPECT_FALSE(f.t.bounds("pg-slider-zone-20"));

  const struct {
    int zone;
    float value;
    float radius, blur;
    std::optional<float> opacity;
  } kCases[] = {
      {0, 0.025f, 0, 0.025f, 0.0f},
      {9, 0.475f, 8, 0.475f, 0.475f},
      {10, 0.525f, 8, 0.525f, 0.525f},
      {19, 0.975f, 16, 1.0f, 1.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.zone);
    f.reported().clear();
    f.t.click(slider_zone_id("pg-slider", c.zone));
    ASSERT_EQ(f.reported().size(), 1u);
    EXPECT_EQ(f.reported()[0], c.value);
    EXPECT_EQ(radius_from_zone(c.value), c.radius);
    EXPECT_EQ(blur_from_zone(c.value), c.blur);
    EXPECT_EQ(opacity_from_zone(c.value, f.theme), c.opacity);
  }
  // The cursor over a zone is the pointing hand.
  f.t.hover("pg-slider-zone-4");
  EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);
}

TEST(Slider, DragReportsEveryZoneItCrossesAndEndsWhenReleasedOutside) {
  SliderFixture f;
  const QPointF start = f.zone(3);
  f.t.mouse_down_at(start);
  EXPECT_TRUE(f.reported().empty());  // a press alone reports nothing
  for (int i = 3; i <= 10; ++i) f.t.mouse_move_to(f.zone(i), korvo_ui::MouseButton::Left);
  f.t.mouse_move_to(f.zone(10) + QPointF(3, 0), korvo_ui::MouseButton::Left);
  std::vector<float> want;
  for (int i = 3; i <= 10; ++i) want.push_back(slider_zone_value(i));
  want.push_back(slider_zone_value(10));  // a zone repeats for every move inside it
  EXPECT_EQ(f.reported(), want);

  // Off the track the drag reports nothing; released there, it is over: neither the release nor
  // later bare moves back over the track report, and no click fires.
  f.reported().clear();
  const QPointF outside(start.x() + 100, 50);
  f.t.mouse_move_to(outside, korvo_ui::MouseButton::Left);
  f.t.mouse_up_at(outside);
  f.t.mouse_move_to(f.zone(5));
  f.t.mouse_move_to(f.zone(12));
  EXPECT_TRUE(f.reported().empty());

  // A press that started on the track and ends on another zone is no click either.
  f.t.mouse_down_at(f.zone(2));
  f.t.mouse_up_at(f.zone(6));
  EXPECT_EQ(f.reported(), std::vector<float>{});
}

TEST(Slider, OtherButtonsAndBareMovesReportNothing) {
  SliderFixture f;
  for (int i = 0; i < kSliderZones; ++i) f.t.mouse_move_to(f.zone(i));
  f.t.mouse_down_at(f.zone(4), korvo_ui::MouseButton::Right);
  f.t.mouse_move_to(f.zone(8), korvo_ui::MouseButton::Right);
  f.t.mouse_up_at(f.zone(8), korvo_ui::MouseButton::Right);
  EXPECT_TRUE(f.reported().empty());
}

TEST(Slider, FillIsTwelvePixelsPlusTheValueOfTheRestAndClamped) {
  const struct {
    float value;
    float fill;
  } kCases[] = {
      {0, 12},  {0.5f, 12 + 0.5f * 288},
      {1, 300}, {-3, 12},
      {7, 300}, {std::numeric_limits<float>::quiet_NaN(), 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    SliderFixture f;
    (*f.view)->value = c.value;
    QImage im = f.t.render_image();
    // The track's middle row: the fill (accent, the knob inside it) from the left, then the rest.
    const int y = 12;
    const QColor track = qcolor(f.theme.panel_dim);
    int filled = 0;
    for (int x = 0; x < 300; ++x) {
      QColor px = color_at(im, x, y);
      if (px.alpha() > 0 && px != track && px != QColor(0, 0, 0)) ++filled;
    }
    EXPECT_NEAR(filled, c.fill, 2.0);
    // The knob is 10 px and stands 2 px inside the fill's end.
    const int knob_x = static_cast<int>(std::lround(c.fill - 2 - 5));
    EXPECT_EQ(color_at(im, knob_x, y), qcolor(f.theme.panel_fg));
    EXPECT_EQ(color_at(im, knob_x, y - 4), qcolor(f.theme.panel_fg));  // overhangs the track
  }
}

TEST(Slider, ClosedViewIgnoresZoneEvents) {
  SliderFixture f;
  auto weak = f.view->downgrade();
  f.view.reset();  // the next render has no view; the last frame's listeners hold it weakly
  EXPECT_FALSE(weak.upgrade());
  f.t.click(slider_zone_id("pg-slider", 7));
  f.t.mouse_move_to(f.zone(9), korvo_ui::MouseButton::Left);
  EXPECT_TRUE(f.t.bounds("pg-slider"));
}

TEST(SliderMappings, OpacityIsIgnoredForALightThemeAndCaptionsRound) {
  Theme light = probe_theme();
  light.window_bg = rgb(0xFAFAFA);
  light.fg = rgb(0x202020);
  for (int i = 0; i < kSliderZones; ++i) {
    EXPECT_EQ(opacity_from_zone(slider_zone_value(i), light), std::nullopt);
  }
  const struct {
    int zone;
    int radius;
    const char* caption;
  } kCases[] = {{0, 0, "Slider 2%"},
                {1, 1, "Slider 8%"},
                {2, 2, "Slider 12%"},
                {12, 10, "Slider 62%"},
                {19, 16, "Slider 98%"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.zone);
    const float z = slider_zone_value(c.zone);
    EXPECT_EQ(radius_from_zone(z), c.radius);
    EXPECT_EQ(playground_slider_caption(z), c.caption);
  }
}

}  // namespace
}  // namespace korvo::gui::style
