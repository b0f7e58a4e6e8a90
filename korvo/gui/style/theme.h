// korvo/gui/style/theme.h — the colour theme every widget and page draws with, and the colour
// type the kit uses (RGBA floats). The element layer takes HSLA, so every colour set on an element
// goes through `to_hsla` first.
//   Theme t = default_theme();
//   div().bg(to_hsla(t.panel)).text_color(to_hsla(t.fg));
#pragma once

#include <array>
#include <cstdint>

#include "korvo_ui/color.h"

namespace korvo::gui::style {

// Red, green, blue and alpha, each nominally 0..1. Colours are kept in this form (themes, widget
// arguments, transitions) and converted to the element layer's HSLA only when they are set.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;

  // The same colour with alpha multiplied by `factor`.
  constexpr Rgba with_alpha_scaled(float factor) const { return Rgba{r, g, b, a * factor}; }
  // The same colour with alpha `alpha`.
  constexpr Rgba with_alpha(float alpha) const { return Rgba{r, g, b, alpha}; }
  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// Relative luminance over the stored 0..1 components: 0.2126 r + 0.7152 g + 0.0722 b.
constexpr float luminance(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// No colour at all: a fill or a border that paints nothing.
inline constexpr Rgba kTransparent{0, 0, 0, 0};

// 0xRRGGBB with the given alpha.
constexpr Rgba rgb(std::uint32_t hex, float alpha = 1.0f) {
  return Rgba{static_cast<float>((hex >> 16) & 0xff) / 255.0f,
              static_cast<float>((hex >> 8) & 0xff) / 255.0f,
              static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// The standard RGB-to-HSL conversion (hue as a fraction of a turn). A NaN channel is ignored when
// picking the largest and smallest channel, as IEEE maxNum/minNum do; alpha is copied.
korvo_ui::Hsla to_hsla(const Rgba& c);
// The inverse, for colours that arrive in the element layer's form (hue wrapped into one turn,
// the other channels clamped to 0..1, a NaN channel read as 0).
Rgba to_rgba(const korvo_ui::Hsla& c);

// Index of each colour in `Theme::terminal`: the eight ANSI colours, then their bright forms.
enum TerminalColor : std::uint8_t {
  kBlack = 0,
  kRed,
  kGreen,
  kYellow,
  kBlue,
  kMagenta,
  kCyan,
  kWhite,
  kBrightBlack,
  kBrightRed,
  kBrightGreen,
  kBrightYellow,
  kBrightBlue,
  kBrightMagenta,
  kBrightCyan,
  kBrightWhite,
};

// A window's colour theme: a plain record passed by value to every widget. The fields are in the
// record's own order. The built-in themes and their values belong to the settings pages; the kit
// fixes the roles it reads.
struct Theme {
  Rgba window_bg;      // behind everything
  Rgba bg;             // content background
  Rgba sidebar_bg;     // the sidebars
  Rgba fg;             // primary text
  Rgba panel;          // a raised surface
  Rgba panel_dim;      // a recessed surface
  Rgba panel_alt;      // an alternate surface (filled by the theme catalogue)
  Rgba border;         // lines and outlines
  Rgba border_strong;  // the stronger outline: focused fields, a selected card
  Rgba accent;         // primary buttons, focus
  Rgba branch;         // branch names
  Rgba muted;          // secondary text, empty states, hints
  Rgba panel_fg;       // text on panels
  Rgba selection_bg;   // selected text and rows
  Rgba selection_fg;
  Rgba ok;                          // success
  Rgba alert;                       // failure, danger
  std::array<Rgba, 16> terminal{};  // indexed by TerminalColor

  friend bool operator==(const Theme&, const Theme&) = default;
};

// The theme a window uses before a catalogue theme is chosen (dark).
Theme default_theme();

// Whether the theme's background is brighter than its text (by luminance); equal counts as
// dark. A light theme takes no window opacity and a lighter hover tint.
inline bool is_light_theme(const Theme& theme) {
  return luminance(theme.window_bg) > luminance(theme.fg);
}

}  // namespace korvo::gui::style
