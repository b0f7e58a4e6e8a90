#include "korvo/gui/mermaid/palette.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "korvo/gui/style/motion.h"

namespace korvo::gui::mermaid {

namespace {

std::uint8_t channel(float v) {
  if (!(v > 0)) return 0;  // NaN too
  return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

float luma(const Rgba8& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

}  // namespace

Rgba8 to_rgba8(const style::Rgba& c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

DiagramPalette diagram_palette(const style::Theme& t) {
  const style::Rgba roles[17] = {
      t.panel_dim,
      t.fg,
      t.muted,
      t.muted,
      t.panel,
      t.panel_dim,
      style::blend(t.border, t.muted, 0.3f),
      t.accent,
      t.alert,
      t.accent,
      t.ok,
      t.branch,
      t.alert,
      t.terminal[style::kYellow],
      t.terminal[style::kCyan],
      t.terminal[style::kMagenta],
      style::blend(t.accent, t.fg, 0.5f),
  };
  DiagramPalette out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = to_rgba8(roles[i]);
  return out;
}

DiagramTheme diagram_theme(const style::Theme& theme, float font_size) {
  DiagramTheme out;
  const float tenths = std::round(std::clamp(font_size, 0.0f, 1000.0f) * 10.0f);
  out.font_tenths = static_cast<std::uint32_t>(tenths);
  out.palette = diagram_palette(theme);
  out.dark_mode = luma(out.palette[0]) <= luma(out.palette[1]);
  return out;
}

std::string css_colour(const Rgba8& c) {
  if (c[3] == 255) return fmt::format("#{:02x}{:02x}{:02x}", c[0], c[1], c[2]);
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", c[0], c[1], c[2], c[3]);
}

}  // namespace korvo::gui::mermaid
