/*
 * Looks up palettes, turns one into a window theme and asks which sides show an id, comparing the
 * results with colours and labels written out here. The lookup runs over a hand-kept list of ids
 * and over near misses that must find nothing. One palette is then followed through its tokens
 * into the window roles and the terminal colours. The side labels are checked last, over pairs of
 * scheme and settings.
 */
#include "korvo/gui/appearances/theme_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/settings.h"

namespace korvo::gui::appearances {
namespace {

// A second copy of the table's ids, so a row that is lost or renamed fails here. A new row is not
// covered until its id is added.
constexpr std::string_view kIds[] = {
    "baitong",
    "catppuccin-frappe",
    "catppuccin-latte",
    "catppuccin-macchiato",
    "catppuccin-mocha",
    "dracula",
    "grass",
    "gruvbox",
    "gruvbox-light",
    "homebrew",
    "mono",
    "noir",
    "nord",
    "ocean",
    "paper",
    "papercolor",
    "quattro-rally",
    "redsands",
    "rose-pine",
    "rose-pine-dawn",
    "rose-pine-moon",
    "sky",
    "sunset",
    "tokyo-night",
};
// The ids whose ramp0 must be brighter than their ramp9; every other id in kIds is expected to be
// dark.
constexpr std::string_view kLightIds[] = {"catppuccin-latte", "gruvbox-light",  "paper",
                                          "papercolor",       "rose-pine-dawn", "sky"};

terminal::Rgba hex(std::uint32_t value) { return terminal::rgb_hex(value); }

TEST(ThemeCatalogue, FindsEveryIdAndAliasAndNothingElse) {
  for (std::string_view id : kIds) {
    SCOPED_TRACE(id);
    const auto palette = theme_catalogue(id);
    // Ends the test on a miss, because the check below dereferences the palette.
    ASSERT_TRUE(palette.has_value());
    // A light palette's background end is the brighter one; the table keeps them in that order.
    const bool light = std::ranges::find(kLightIds, id) != std::end(kLightIds);
    // Catches a ramp entered back to front: "paper" runs from 0xFFFDF5 to 0x000000 and gives true,
    // "noir" from 0x070709 to 0xE7E7ED and gives false.
    EXPECT_EQ(terminal::luminance((*palette)[kRamp0]) > terminal::luminance((*palette)[kRamp9]),
              light);
  }
  const struct {
    std::string_view alias, target;
  } kAliases[] = {{"latte", "catppuccin-latte"},
                  {"mocha", "catppuccin-mocha"},
                  {"frappe", "catppuccin-frappe"},
                  {"macchiato", "catppuccin-macchiato"},
                  {"gruvboxlight", "gruvbox-light"}};
  for (const auto& a : kAliases) {
    SCOPED_TRACE(a.alias);
    // Needed beside the comparison below: two empty optionals are equal, so an alias and a target
    // that were both missing would pass it.
    ASSERT_TRUE(theme_catalogue(a.alias).has_value());
    EXPECT_EQ(theme_catalogue(a.alias), theme_catalogue(a.target));
  }
  // The samples fail at different stages. "x", "ab" and the strings of 40 and 300 bytes have
  // lengths that no id has; "NOIR" and "gruvbox-" have lengths in use (4 and 8) and must fail on
  // their bytes.
  const std::string kNone[] = {"",
                               "NOIR",
                               "noir ",
                               " noir",
                               "rose-pine ",
                               "Noir",
                               "catppuccin",
                               "gruvbox-",
                               "x",
                               "ab",
                               "catppuccin-mocha-",
                               "catppuccin-moch",  // 17 and 15 bytes
                               "catppuccin-frappe-",
                               "catppuccin-macchiat",  // 18 and 19 bytes
                               "catppuccin-macchiato!",
                               std::string(40, 'n'),
                               std::string(300, 'a')};
  for (const auto& id : kNone) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(theme_catalogue(id).has_value());
  }
}

TEST(ThemeCatalogue, GruvboxIsTheDarkPaletteAndGruvboxLightTheLightOne) {
  EXPECT_EQ((*theme_catalogue("gruvbox"))[kRamp0], hex(0x1D2021));
  EXPECT_EQ((*theme_catalogue("gruvboxlight"))[kRamp0], hex(0xFBF1C7));
  EXPECT_EQ((*theme_catalogue("gruvbox-light"))[kRamp9], hex(0x3C3836));
}

TEST(ThemeCatalogue, QuattroRallySharesTheMacchiatoRampOnly) {
  const auto quattro = *theme_catalogue("quattro-rally");
  const auto macchiato = *theme_catalogue("catppuccin-macchiato");
  // The <= takes in kRamp9, so ten slots are compared; the accent, slot 10, is where the two
  // palettes part.
  for (std::size_t slot = kRamp0; slot <= kRamp9; ++slot) EXPECT_EQ(quattro[slot], macchiato[slot]);
  EXPECT_EQ(quattro[kAccent], hex(0xDBC66F));
  EXPECT_EQ(quattro[kRed], hex(0xCF5A44));
  EXPECT_NE(quattro[kAccent], macchiato[kAccent]);
}

TEST(ThemeFromPalette, NoirFillsTheKitRoles) {
  const auto noir = *theme_catalogue("noir");
  const style::Theme t = theme_from_palette(noir);
  EXPECT_EQ(t.window_bg, style::rgb(0x070709));
  EXPECT_EQ(t.bg, style::rgb(0x111116));
  EXPECT_EQ(t.fg, style::rgb(0xE7E7ED));
  EXPECT_EQ(t.accent, style::rgb(0xC6FF1A));
  // The palette's border colour at alpha 0.55, so this also checks that the alpha survives the
  // copy into the kit's type.
  EXPECT_EQ(t.border, style::rgb(0x383840, 0.55f));
  EXPECT_EQ(t.panel_dim, style::rgb(0x202028));  // ramp2
  EXPECT_EQ(t.sidebar_bg, style::rgb(0x202028));
  EXPECT_EQ(t.panel, style::rgb(0x1A1A20));  // ramp3
  EXPECT_EQ(t.panel_alt, style::rgb(0x1A1A20));
  EXPECT_EQ(t.border_strong, style::rgb(0x8C8C96));  // the secondary text
  EXPECT_EQ(t.muted, style::rgb(0x93939F));          // ramp7
  EXPECT_EQ(t.selection_bg, style::rgb(0x33450E));
  // The palette has no slot for text on a selection or a panel, so both roles take the main text
  // colour, already checked above as 0xE7E7ED.
  EXPECT_EQ(t.selection_fg, t.fg);
  EXPECT_EQ(t.panel_fg, t.fg);
  // The branch and ok roles share the palette's one green.
  EXPECT_EQ(t.branch, style::rgb(0x8FBC7A));
  EXPECT_EQ(t.ok, style::rgb(0x8FBC7A));
  EXPECT_EQ(t.alert, style::rgb(0xE06C66));
  // The terminal's colours are the ones the terminal renderer derives from the same palette.
  const terminal::AnsiColors ansi = terminal::ansi_palette(noir);
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    // The expected colour is rebuilt channel by channel because the two sides use different Rgba
    // types; the index is printed on failure.
    EXPECT_EQ(t.terminal[i], (style::Rgba{ansi[i].r, ansi[i].g, ansi[i].b, ansi[i].a})) << i;
  }
}

TEST(ThemeSides, LabelsTheSidesThatChoseTheId) {
  // Neither side has a choice here, so the cases that use it rest on the two default themes.
  settings::Settings unset;
  settings::Settings both = unset;
  both.theme_light = "nord";
  both.theme_dark = "nord";
  settings::Settings dark_only = unset;
  dark_only.theme_dark = "dracula";
  using settings::ColorScheme;
  using Labels = std::vector<std::string_view>;
  const struct {
    const char* name;
    ColorScheme scheme;
    // Points at the locals above, which outlive the table.
    const settings::Settings* settings;
    std::string_view id;
    Labels expected;
  } kCases[] = {
      {"device, unset, the dark default", ColorScheme::Device, &unset, "noir", {"Dark"}},
      {"device, unset, the light default",
       ColorScheme::Device,
       &unset,
       "rose-pine-dawn",
       {"Light"}},
      {"device, both sides chose it", ColorScheme::Device, &both, "nord", {"Light", "Dark"}},
      {"device, no side chose it", ColorScheme::Device, &both, "noir", {}},
      {"light hides the dark choice", ColorScheme::Light, &dark_only, "dracula", {}},
      {"dark shows it", ColorScheme::Dark, &dark_only, "dracula", {"Dark"}},
      {"ids compare exactly", ColorScheme::Dark, &dark_only, "Dracula", {}},
      {"light, unset", ColorScheme::Light, &unset, "rose-pine-dawn", {"Light"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(theme_sides(c.scheme, *c.settings, c.id), c.expected);
  }
}

}  // namespace
}  // namespace korvo::gui::appearances
