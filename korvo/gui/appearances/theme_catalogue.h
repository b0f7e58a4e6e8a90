// korvo/gui/appearances/theme_catalogue.h — the built-in colour palettes keyed by the daemon's
// theme ids, and the one way a palette becomes the window theme and the terminal's colours. The
// main windows and the appearances window both colour themselves from the daemon's active theme
// through here; an id the catalogue does not know gives none, and the caller draws with
// style::default_theme().
//   if (auto palette = theme_catalogue(listing.current)) theme = theme_from_palette(*palette);
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/terminal/theme_tokens.h"

namespace korvo::settings {
struct Settings;
enum class ColorScheme;
}  // namespace korvo::settings

namespace korvo::gui::appearances {

// Eighteen colours, each channel a byte over 255 with alpha 1. The slots are the terminal
// renderer's UI theme colours c1 .. c18 in order, so a palette is handed to
// terminal::theme_tokens_from_ui as it stands.
using ThemePalette = terminal::UiThemeColors;

// The slots by name: ten neutrals from the background end (ramp0) to the text end (ramp9), then
// the accent, the selection background, the border's base, secondary text and four status
// colours, which also seed the terminal colours.
enum PaletteSlot : std::size_t {
  kRamp0,
  kRamp1,
  kRamp2,
  kRamp3,
  kRamp4,
  kRamp5,
  kRamp6,
  kRamp7,
  kRamp8,
  kRamp9,
  kAccent,
  kSelection,
  kBorder,
  kSubtle,
  kGreen,
  kCyan,
  kYellow,
  kRed,
};

// The themes each side falls back to while its setting is unset.
inline constexpr std::string_view kDefaultLightTheme = "rose-pine-dawn";
inline constexpr std::string_view kDefaultDarkTheme = "noir";

// The palette of a catalogue id or alias ("mocha" for "catppuccin-mocha"), matched byte for
// byte: no trimming, no case folding, no prefix match.
std::optional<ThemePalette> theme_catalogue(std::string_view id);

// The window theme of a palette: the tokens terminal::theme_tokens_from_ui gives it (the
// alternate panel is the muted panel, the strong border the palette's secondary text, the
// sixteen terminal colours ansi_palette's), as the kit's record.
style::Theme theme_from_palette(const ThemePalette& palette);
// The kit's record of the terminal's colour record, by the same role mapping.
style::Theme theme_from_tokens(const terminal::ThemeTokens& tokens);

// The labels ("Light", "Dark", in that order) of the sides that `scheme` shows whose chosen
// theme (theme_light or theme_dark, else the side's default) is `id`. Device shows both sides,
// Light and Dark their own.
std::vector<std::string_view> theme_sides(settings::ColorScheme scheme,
                                          const settings::Settings& settings, std::string_view id);

}  // namespace korvo::gui::appearances
