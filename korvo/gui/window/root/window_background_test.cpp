/*
 * Checks the decision of window_background by itself, with tables of settings and expected values,
 * and then the pixels of a rendered window. The render test works out the expected cover from the
 * decision's own alphas: two layers with alphas a and b cover 1 - (1 - a) * (1 - b).
 */
#include "korvo/gui/window/root/window_background.h"

#include <QtGui/QColor>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using testing::RootWindow;
using testing::ShellFixture;

// Swapping background and text colour turns the dark default theme into one that counts as light.
style::Theme light_theme() {
  style::Theme t = style::default_theme();
  std::swap(t.window_bg, t.fg);
  return t;
}

// The first row is the translucent baseline, and each solid row breaks one of its conditions. Most
// solid rows also ask for pane gaps, to show that a solid window gets no title band from them.
TEST(WindowBackground, OnlyADarkThemeBelowFullOpacityOnACompositedSurfaceIsTranslucent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    bool light;
    float opacity, blur;
    bool energy, gaps, composited;
    // The expected results start here; the fields above are the inputs.
    bool translucent;
    float o;
    bool band;
  } kCases[] = {
      {"dark, half", false, 0.5f, 0, false, false, true, true, 0.5f, false},
      {"light stays solid", true, 0.5f, 0, false, false, true, false, 1, false},
      {"energy mode", false, 0.5f, 0, true, true, true, false, 1, false},
      {"no compositor", false, 0.5f, 0, false, true, false, false, 1, false},
      {"below 0 counts as 0", false, -2, 0, false, false, true, true, 0, false},
      {"exactly 1", false, 1, 0, false, true, true, false, 1, false},
      {"above 1", false, 1.5f, 0, false, true, true, false, 1, false},
      {"infinite", false, inf, 0, false, true, true, false, 1, false},
      {"not a number", false, nan, 0, false, true, true, false, 1, false},
      {"gaps draw the band", false, 0.5f, 0, false, true, true, true, 0.5f, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    settings::Settings s;
    s.opacity = c.opacity;
    s.blur = c.blur;
    s.energy_mode = c.energy;
    s.pane_gaps = c.gaps;
    const auto theme = c.light ? light_theme() : style::default_theme();
    const WindowBackground bg = window_background(theme, s, c.composited);
    EXPECT_EQ(bg.translucent, c.translucent);
    EXPECT_FLOAT_EQ(bg.opacity, c.o);
    EXPECT_EQ(bg.title_band.has_value(), c.band);
    if (!c.translucent) {
      // The solid pane fill is the window colour itself, without the darkening a translucent one
      // gets.
      EXPECT_EQ(bg.pane_bg, theme.window_bg);
    }
  }
}

TEST(WindowBackground, TheTintLightensWithBlurAndABlurAboveOneCountsAsOne) {
  style::Theme theme = style::default_theme();
  // An alpha below 1 makes the theme's share visible: the expected tints are multiplied by 0.8.
  theme.window_bg.a = 0.8f;
  settings::Settings s;
  s.opacity = 0.5f;
  // Blur 0 gives t = 0.28 + 0.16 = 0.44 and a top of 0.55 * 0.44 = 0.242. Blur 2 is clamped to 1,
  // so t is 0.16 and the top 0.088; -1 counts as 0.
  const struct {
    float blur, top, bottom;
  } kCases[] = {{0, 0.242f, 0.44f}, {2, 0.088f, 0.16f}, {-1, 0.242f, 0.44f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.blur);
    s.blur = c.blur;
    const WindowBackground bg = window_background(theme, s, true);
    EXPECT_NEAR(bg.tint_top.a, c.top * 0.8f, 1e-6);
    EXPECT_NEAR(bg.tint_bottom.a, c.bottom * 0.8f, 1e-6);
  }
  // 0.725, without the theme's 0.8, because the pane fill's alpha replaces the theme's.
  EXPECT_NEAR(window_background(theme, s, true).pane_bg.a, 0.5f + 0.5f * 0.45f, 1e-6);
}

// The window's pixel just under its top edge, where only the background layers lie.
QColor top_pixel(RootWindow& w) {
  // Rendering over transparent makes the pixel's alpha the cover of the layers alone.
  return w.window.render_image(1.0, Qt::transparent).pixelColor(5, 0);
}

TEST(WindowBackground, TheRenderedWindowShowsTheLayersTheDecisionAsksFor) {
  ShellFixture f;
  RootWindow w(f, QSizeF(800, 600));
  const style::Theme theme = w.view->theme;
  EXPECT_EQ(top_pixel(w).alpha(), 255) << "solid";
  EXPECT_NEAR(top_pixel(w).redF(), theme.window_bg.r, 1.0 / 255);

  w.view->core.composited = true;
  w.view->settings.opacity = 0.5f;
  w.view->settings.blur = 2;
  const WindowBackground bg = window_background(theme, w.view->settings, true);
  const double sheen = bg.sheen_top.a;
  // With opaque theme colours the tint's top is 0.088 and the sheen 0.055, so the cover is 1 -
  // 0.912 * 0.945, about 0.138.
  const double tint_and_sheen = 1 - (1 - bg.tint_top.a) * (1 - sheen);
  EXPECT_NEAR(top_pixel(w).alphaF(), tint_and_sheen, 2.0 / 255) << "tint and sheen only";
  EXPECT_FALSE(w.window.bounds("korvo-title-band"));
  // Ten pixels above the bottom edge, far below the sheen, which ends at 192 of 600.
  const QColor main = w.window.render_image(1.0, Qt::transparent).pixelColor(400, 590);
  EXPECT_NEAR(main.alphaF(), 1 - (1 - bg.tint_bottom.a) * (1 - bg.pane_bg.a), 3.0 / 255)
      << "the pane fill over the tint's lower end";

  w.view->settings.pane_gaps = true;
  // The 0.5 is the band's alpha, which equals the opacity set above.
  const double with_band = 1 - (1 - tint_and_sheen) * (1 - 0.5);
  EXPECT_NEAR(top_pixel(w).alphaF(), with_band, 2.0 / 255);
  EXPECT_TRUE(w.window.bounds("korvo-title-band"));
}

}  // namespace
}  // namespace korvo::gui
