// korvo/gui/style/switch_test.cpp — the switch's track and knob on the injected clock, and the
// bare text field's frame.
#include "korvo/gui/style/switch.h"

#include <gtest/gtest.h>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/knob.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::RadiusGuard;
using internal::StubInput;
using korvo_ui::px;

// A switch at the window's origin; `on` is read every frame.
struct SwitchFixture {
  korvo_ui::TestWindow t{QSizeF(100, 40)};
  Theme theme = probe_theme();
  bool on = false;
  SwitchFixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().flex().items_start().child(switch_control("pg-switch", on, theme));
    });
  }
  // The knob's left edge along its middle row: the first pixel that is not the track's colour
  // (read just inside the track's left end, where the knob never reaches).
  int knob_left(const QImage& im) {
    const QColor track = color_at(im, 1, 10);
    for (int x = 2; x < 38; ++x) {
      if (color_at(im, x, 10) != track) return x;
    }
    return -1;
  }
};

TEST(Switch, TrackIsAFullyRoundPillAtEveryRadiusSetting) {
  for (float g : {0.0f, 8.0f, 16.0f}) {
    SCOPED_TRACE(g);
    RadiusGuard radius(g);
    SwitchFixture f;
    const QImage im = f.t.render_image();
    EXPECT_EQ(f.t.bounds("pg-switch")->size(), QSizeF(38, 20));
    EXPECT_EQ(color_at(im, 0, 0).alpha(), 0);
    EXPECT_EQ(color_at(im, 37, 19).alpha(), 0);
    EXPECT_EQ(color_at(im, 30, 10), qcolor(f.theme.border));
  }
}

TEST(Switch, TurningOnEasesTheTrackAndSlidesTheKnobAsTheKnobRulesSay) {
  SwitchFixture f;
  QImage im = f.t.render_image();
  EXPECT_EQ(f.knob_left(im), 2);
  EXPECT_EQ(color_at(im, 10, 10), qcolor(f.theme.muted));  // the knob's off colour

  f.on = true;
  im = f.t.render_image();  // the frame of the change still shows the old state
  EXPECT_EQ(f.knob_left(im), 2);
  f.t.clock().advance(kKnobDuration / 2);
  im = f.t.render_image();
  const float s = ease_out_cubic(0.5f);
  EXPECT_NEAR(f.knob_left(im), 2 + 18 * s, 1.0);  // travel: 38 − 16 − 2 × 2
  const QColor track = color_at(im, 35, 10);
  EXPECT_NE(track, qcolor(f.theme.border));
  EXPECT_NE(track, qcolor(f.theme.accent));
  EXPECT_TRUE(f.t.window().animating());

  f.t.clock().advance(kHoverFillDuration);  // 120 ms: both done
  im = f.t.render_image();
  EXPECT_EQ(f.knob_left(im), 20);
  EXPECT_EQ(color_at(im, 5, 10), qcolor(f.theme.accent));
  EXPECT_EQ(color_at(im, 28, 10), qcolor(f.theme.window_bg));  // the knob's on colour
  EXPECT_FALSE(f.t.window().animating());
}

TEST(Switch, HoverChangesNothingButTheCursor) {
  SwitchFixture f;
  const QImage rest = f.t.render_image();
  f.t.hover("pg-switch");
  f.t.render_image();  // the fill starts easing in the first painted frame
  f.t.clock().advance(1s);
  const QImage hovered = f.t.render_image();
  EXPECT_EQ(hovered, rest);
  EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);
}

TEST(Switch, EnergyModeShowsTheNewStateAtOnce) {
  SwitchFixture f;
  f.t.app().set_reduced_motion(true);
  f.t.render_image();
  f.on = true;
  const QImage im = f.t.render_image();
  EXPECT_EQ(f.knob_left(im), 20);
  EXPECT_EQ(color_at(im, 5, 10), qcolor(f.theme.accent));
}

TEST(BareTextField, FrameKeepsItsParentsWidthWhateverTheTextAndRoundsWithTheSetting) {
  const Theme t = probe_theme();
  const Rgba focus{1, 0, 0, 1};
  for (float g : {0.0f, 8.0f}) {
    for (float text_width : {60.0f, 900.0f}) {
      SCOPED_TRACE(testing::Message() << g << " " << text_width);
      RadiusGuard radius(g);
      StubInput input("~/work", text_width);
      korvo_ui::TestWindow w(QSizeF(300, 100));
      w.set_root_render([&](korvo_ui::Window&) {
        return korvo_ui::div().size_full().child(korvo_ui::div().flex().flex_col().w(px(200)).child(
            bare_text_field("korvo-files-replace", focus, t, 28, input)));
      });
      const QImage im = w.render_image();
      const QRectF frame = *w.bounds("korvo-files-replace");
      EXPECT_EQ(frame.width(), 200);
      EXPECT_EQ(frame.height(), 28);
      const QRectF cell = *w.bounds("stub-input");
      EXPECT_EQ(cell.left(), 1 + 8);  // border, 0.5 rem padding
      EXPECT_NEAR(cell.center().y(), 14, 0.5);
      EXPECT_EQ(color_at(im, 100, 0), QColor(255, 0, 0));  // the border colour given
      EXPECT_EQ(color_at(im, 100, 14).rgb(), qcolor(t.panel_dim).rgb());
      EXPECT_EQ(color_at(im, 0, 0).alpha() > 128, g == 0);
    }
  }
}

}  // namespace
}  // namespace korvo::gui::style
