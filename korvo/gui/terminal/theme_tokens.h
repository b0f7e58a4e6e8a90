// korvo/gui/terminal/theme_tokens.h — the window's colour record (`ThemeTokens`) that every page
// and the terminal panes read, its defaults, how it is filled from the daemon's form colours or
// from a UI colour theme, and how packed cell colours resolve against it. Plain values, no Qt.
//   ThemeTokens t = theme_from_colors(form_colors);
//   Rgba fg = resolve_packed(cell.fg, t.fg, t.ansi);
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace korvo::gui::terminal {

// Four channels in 0..1. Compared exactly: equal packed colours resolve to identical floats, so
// the renderer can merge runs by colour without a tolerance.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// 0xRRGGBB with alpha 1.
Rgba rgb_hex(std::uint32_t hex);

// Relative luminance: 0.2126 r + 0.7152 g + 0.0722 b.
constexpr float luminance(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

using AnsiColors = std::array<Rgba, 16>;

// The record, in its field order.
struct ThemeTokens {
  Rgba window_bg;
  Rgba bg;  // the terminal's default background
  Rgba sidebar_bg;
  Rgba fg;  // the terminal's default foreground
  Rgba panel;
  Rgba panel_dim;
  Rgba panel_muted;
  Rgba border;
  Rgba border_strong;
  Rgba accent;
  Rgba branch;
  Rgba muted;
  Rgba panel_fg;
  Rgba selection_bg;
  Rgba selection_fg;
  Rgba ok;
  Rgba alert;
  AnsiColors ansi;  // indexed cell colours 0 to 15
  // A pane's copy of the window theme carries the window's background here: cell backgrounds
  // close to it are drawn in `bg`, so a program's near-default fill merges with the pane.
  std::optional<Rgba> remap_from;

  friend bool operator==(const ThemeTokens&, const ThemeTokens&) = default;
};

// The eighteen colours of a UI colour theme in its record order (c1 .. c18 are [0] .. [17]).
using UiThemeColors = std::array<Rgba, 18>;

// The daemon's form colours in their wire order: surface, border, text, subtext0, subtext1,
// accent, accent_text, divider, rule, error; each a packed cell colour.
using FormThemeColors = std::array<std::uint32_t, 10>;

// The default dark UI theme from which the default record's ANSI colours come.
UiThemeColors default_ui_theme_colors();

ThemeTokens default_theme_tokens();

// Starts from the defaults and takes each form colour that is not the default (tag 0); indexed
// colours resolve against the default record's ANSI colours. `border` keeps alpha 0.55.
ThemeTokens theme_from_colors(const FormThemeColors& colors);

// Every token from its UI theme colour, `border` with alpha 0.55, ANSI from `ansi_palette`.
ThemeTokens theme_tokens_from_ui(const UiThemeColors& c);

// The 16 ANSI colours a UI theme implies: its own reds, greens, yellows and cyans, and a blue and
// a magenta mixed to the mean value and saturation of those four.
AnsiColors ansi_palette(const UiThemeColors& c);

// A packed cell colour: tag (top byte) 0 is `default_color`, 1 an xterm-256 index in the low
// byte (0-15 from `ansi`, then the 6x6x6 cube and the grey ramp), anything else 24-bit RGB.
Rgba resolve_packed(std::uint32_t packed, const Rgba& default_color, const AnsiColors& ansi);

}  // namespace korvo::gui::terminal
