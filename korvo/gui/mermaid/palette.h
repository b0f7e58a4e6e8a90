// korvo/gui/mermaid/palette.h — what a diagram is drawn with: the window theme's colours as the
// renderer's nine role colours and eight series colours (8-bit RGBA), the body size in tenths of
// a pixel, and whether the theme is dark. The cache key covers all of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "korvo/gui/style/theme.h"

namespace korvo::gui::mermaid {

using Rgba8 = std::array<std::uint8_t, 4>;

// Background, text, muted text, line, surface, alternate surface, border, accent, critical,
// then series 1 to 8.
using DiagramPalette = std::array<Rgba8, 17>;

struct DiagramTheme {
  std::uint32_t font_tenths = 140;
  DiagramPalette palette{};
  bool dark_mode = true;  // derived from the palette: its background is darker than its text
  friend bool operator==(const DiagramTheme&, const DiagramTheme&) = default;
};

// Each channel clamped to 0..1, times 255, rounded half away from zero.
Rgba8 to_rgba8(const style::Rgba& colour);

DiagramPalette diagram_palette(const style::Theme& theme);

// The palette and the font size (rounded to tenths) as the renderer receives them.
DiagramTheme diagram_theme(const style::Theme& theme, float font_size);

// "#rrggbb" or, when not opaque, "#rrggbbaa".
std::string css_colour(const Rgba8& colour);

}  // namespace korvo::gui::mermaid
