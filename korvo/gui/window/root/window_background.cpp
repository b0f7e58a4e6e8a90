/*
 * Turns the theme, the settings and the compositor flag into a WindowBackground, and draws that
 * struct as the lowest elements of the root. window_background takes every decision, and
 * add_background_layers only reads the result, so the drawn layers and the fills other regions
 * take from the struct agree.
 */
#include "korvo/gui/window/root/window_background.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::Rgba;
using style::to_hsla;

// The sheen is a faint highlight, as light falls on glass from above.
constexpr float kSheenAlpha = 0.055f;
constexpr float kSheenHeight = 0.32f;
// How far the title band leans towards the accent, and how much darker than the window it is.
constexpr float kTitleBandAccent = 0.05f;
// A factor on red, green and blue: 0.65 keeps 65 % of each. The translucent pane fill is darkened
// by it too.
constexpr float kDarken = 0.65f;
// A translucent pane fill keeps at least this much cover, so text on it stays readable.
constexpr float kPaneCover = 0.45f;

// Leaves the alpha alone; the caller below sets it afterwards.
Rgba scaled_rgb(Rgba c, float factor) { return Rgba{c.r * factor, c.g * factor, c.b * factor, c.a}; }

// A fully transparent side gives way to the other colour whole, alpha included, whatever t is.
// mix_toward differs there: it fades the alpha in by its factor.
Rgba toward(const Rgba& from, const Rgba& to, float t) {
  if (from.a == 0) return to;
  if (to.a == 0) return from;
  return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
              from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

korvo_ui::Fill vertical(Rgba top, Rgba bottom) {
  return korvo_ui::linear_gradient(180, {to_hsla(top), 0}, {to_hsla(bottom), 1});
}

}  // namespace

// Example: from transparent to opaque red with f 0.25 gives red at alpha 0.25, not a darkened red.
style::Rgba mix_toward(style::Rgba from, style::Rgba to, float f) {
  if (from.a == 0) from = to.with_alpha(0);
  if (to.a == 0) to = from.with_alpha(0);
  auto lerp = [f](float a, float b) { return a + (b - a) * f; };
  return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b),
          std::min(lerp(from.a, to.a), 1.0f)};
}

WindowBackground window_background(const style::Theme& theme, const settings::Settings& settings,
                                   bool composited) {
  WindowBackground bg;
  bg.solid = theme.window_bg;
  bg.pane_bg = theme.window_bg;
  const float opacity = std::max(settings.opacity, 0.0f);
  // isfinite tests the raw setting, because minus infinity would have been raised to 0 above and
  // pass as an opacity below 1.
  bg.translucent = composited && !style::is_light_theme(theme) && !settings.energy_mode &&
                   std::isfinite(settings.opacity) && opacity < 1;
  // A solid window leaves here with opacity 1, blur 0, no band and the plain window colour as its
  // pane fill.
  if (!bg.translucent) return bg;

  bg.opacity = opacity;
  // NaN is caught first, since clamp's comparisons would let it through into the tint's alphas.
  bg.blur = std::isnan(settings.blur) ? 0.0f : std::clamp(settings.blur, 0.0f, 1.0f);
  // A stronger blur needs less tint: t runs from 0.44 (no blur) down to 0.16 (full blur).
  const float t = (1 - bg.blur) * 0.28f + 0.16f;
  const float a = theme.window_bg.a;
  // The top gets 55 % of the bottom's cover: without blur 0.242 against 0.44, each scaled by the
  // theme's own alpha.
  bg.tint_top = Rgba{theme.window_bg.r, theme.window_bg.g, theme.window_bg.b,
                     a * std::clamp(0.55f * t, 0.0f, 1.0f)};
  bg.tint_bottom = Rgba{theme.window_bg.r, theme.window_bg.g, theme.window_bg.b,
                        a * std::clamp(t, 0.0f, 1.0f)};
  bg.sheen_top = theme.panel_fg.with_alpha_scaled(kSheenAlpha);
  if (settings.pane_gaps) {
    Rgba band = scaled_rgb(toward(theme.window_bg, theme.accent, kTitleBandAccent), kDarken);
    band.a = opacity;
    bg.title_band = band;
  }
  bg.pane_bg = scaled_rgb(theme.window_bg, kDarken);
  // Opacity 0.5 gives 0.5 + 0.5 * 0.45 = 0.725, and opacity 0 still gives 0.45.
  bg.pane_bg.a = opacity + (1 - opacity) * kPaneCover;
  return bg;
}

void add_background_layers(Element& root, const WindowBackground& bg) {
  Element layer = div().id("korvo-window-bg").absolute().inset(px(0));
  if (!bg.translucent) {
    layer.bg(to_hsla(bg.solid));
  } else {
    // The same colour at alpha 0, so only the alpha changes down the strip.
    const Rgba sheen_bottom = bg.sheen_top.with_alpha_scaled(0);
    layer.child(div().absolute().inset(px(0)).bg(vertical(bg.tint_top, bg.tint_bottom)))
        .child(div()
                   .absolute()
                   .top(px(0))
                   .left(px(0))
                   .right(px(0))
                   .h(korvo_ui::relative(kSheenHeight))
                   .bg(vertical(bg.sheen_top, sheen_bottom)));
  }
  // The layer goes in before the band, which lies over the tint and the sheen.
  root.child(std::move(layer));
  if (bg.title_band) {
    root.child(div()
                   .id("korvo-title-band")
                   .absolute()
                   .top(px(0))
                   .left(px(0))
                   .right(px(0))
                   .h(px(kTitleBandHeight))
                   .bg(to_hsla(*bg.title_band)));
  }
}

}  // namespace korvo::gui
