// korvo/gui/window/root/window_background.h — the layers behind every region of a main window:
// solid `window_bg`, or, with a dark theme and an opacity below 1 on a surface the desktop shows
// through, a tint and a sheen over the desktop with an optional title band. The page frames and the
// pane area take their fill from the same decision, so it is made once per render here.
//   const WindowBackground bg = window_background(theme, settings, composited);
//   root.child(background_layer(bg, theme));
#pragma once

#include <optional>

#include "korvo/gui/style/theme.h"
#include "korvo/settings.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

// Height of the band a translucent window with pane gaps draws under the title bar.
inline constexpr float kTitleBandHeight = 40;

struct WindowBackground {
  bool translucent = false;
  float opacity = 1;  // o: 1 unless translucent
  float blur = 0;     // b, 0..1: the material's level, 0 when solid
  style::Rgba solid;  // `window_bg` as it is (solid windows)
  // The vertical gradients of a translucent window.
  style::Rgba tint_top, tint_bottom;
  style::Rgba sheen_top;  // fading to transparent over the top 32 % of the window
  std::optional<style::Rgba> title_band;
  style::Rgba pane_bg;  // the main area's and the pane area's fill
};

// Channel by channel from `from` towards `to` by `f`, the alpha at most 1; a fully transparent
// colour borrows the other's red, green and blue first, so it mixes as that colour faded out.
style::Rgba mix_toward(style::Rgba from, style::Rgba to, float f);

// The decision for this render. `composited`: the window's surface can show the desktop behind
// it; without a compositor the window stays solid whatever the settings say.
WindowBackground window_background(const style::Theme& theme, const settings::Settings& settings,
                                   bool composited);

// The first child of `korvo-root`: the background layer over the whole window (id
// "korvo-window-bg"), then the title band ("korvo-title-band") when there is one.
void add_background_layers(korvo_ui::Element& root, const WindowBackground& background);

}  // namespace korvo::gui
