// korvo/gui/style/theme.cpp — the RGBA-to-HSLA conversion and the default theme.
#include "korvo/gui/style/theme.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui::style {

korvo_ui::Hsla to_hsla(const Rgba& c) {
  // std::fmax/fmin are IEEE maxNum/minNum: a NaN channel loses to the others.
  float max = std::fmax(std::fmax(c.r, c.g), c.b);
  float min = std::fmin(std::fmin(c.r, c.g), c.b);
  float delta = max - min;
  float l = (max + min) / 2;
  float s = 0;
  if (l != 0 && l != 1) s = l < 0.5f ? delta / (2 * l) : delta / (2 - 2 * l);
  float h = 0;
  if (delta != 0) {
    if (max == c.r) {
      h = std::fmod((c.g - c.b) / delta, 6.0f);
      if (h < 0) h += 6;
      h /= 6;
    } else if (max == c.g) {
      h = ((c.b - c.r) / delta + 2) / 6;
    } else {
      h = ((c.r - c.g) / delta + 4) / 6;
    }
  }
  // The hue formulas read a channel that may be the NaN the extremes ignored; such a colour has
  // no meaningful hue, and a NaN would make two equal colours compare unequal every frame.
  if (std::isnan(h)) h = 0;
  return korvo_ui::Hsla{h, s, l, c.a};
}

Rgba to_rgba(const korvo_ui::Hsla& c) {
  auto unit = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  float h = std::isfinite(c.h) ? c.h - std::floor(c.h) : 0.0f;
  float s = unit(c.s), l = unit(c.l);
  float chroma = (1 - std::fabs(2 * l - 1)) * s;
  float sector = h * 6;
  float x = chroma * (1 - std::fabs(std::fmod(sector, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector) % 6) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  float m = l - chroma / 2;
  return Rgba{r + m, g + m, b + m, unit(c.a)};
}

Theme default_theme() {
  Theme t;
  t.window_bg = rgb(0x060608);
  t.bg = rgb(0x111116);
  t.sidebar_bg = rgb(0x121215);
  t.fg = rgb(0xD8DDE9);
  t.panel = rgb(0x1E1E24);
  t.panel_dim = rgb(0x141419);
  t.panel_alt = rgb(0x181818);
  t.border = rgb(0x26262E, 0.55f);
  t.border_strong = rgb(0x8C8C96);
  t.accent = rgb(0x7AA2F7);
  t.branch = rgb(0xBB9AF7);
  t.muted = rgb(0x8E8E9E);
  t.panel_fg = rgb(0xE8E8EC);
  t.selection_bg = rgb(0x2F4F7F);
  t.selection_fg = rgb(0xFFFFFF);
  t.ok = rgb(0x7FD88F);
  t.alert = rgb(0xF07178);
  const Rgba normal[8] = {rgb(0x060608), rgb(0xF07178), rgb(0x7FD88F), rgb(0xE0AF68),
                          rgb(0x7676EA), rgb(0xEA76EA), rgb(0x7DCFFF), rgb(0xD8DDE9)};
  for (int i = 0; i < 8; ++i) {
    t.terminal[i] = normal[i];
    t.terminal[i + 8] = normal[i];
  }
  t.terminal[kBrightBlack] = rgb(0x8E8E9E);
  t.terminal[kBrightWhite] = rgb(0xD8DDE9);
  return t;
}

}  // namespace korvo::gui::style
