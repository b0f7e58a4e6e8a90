// Tests of the colour record's builders and of packed colour resolution.
#include "korvo/gui/terminal/theme_tokens.h"

#include <gtest/gtest.h>

namespace korvo::gui::terminal {
namespace {

// This divides as the builders do, so expected colours can be compared exactly, without a
// tolerance.
Rgba bytes(int r, int g, int b) { return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

constexpr std::uint32_t indexed(std::uint8_t i) { return 0x01000000u | i; }

// The table takes both ends of the cube (16 and 231) and of the grey ramp (232 and 255, where 8 +
// 23 * 10 is 238), then one ANSI index. The last three rows cover RGB, an unlisted tag that reads
// as RGB, and tag 0 with its low bits set.
TEST(ResolvePacked, FollowsTheIndexRule) {
  const ThemeTokens t = default_theme_tokens();
  const struct {
    std::uint32_t packed;
    Rgba want;
  } kCases[] = {
      {indexed(16), bytes(0, 0, 0)},
      {indexed(231), bytes(255, 255, 255)},
      {indexed(232), bytes(8, 8, 8)},
      {indexed(255), bytes(238, 238, 238)},
      {indexed(17), bytes(0, 0, 95)},
      {indexed(3), t.ansi[3]},
      {0x02FF8000u, bytes(255, 128, 0)},
      {0x7F010203u, bytes(1, 2, 3)},
      {0x00ABCDEFu, t.fg},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.packed);
    EXPECT_EQ(resolve_packed(c.packed, t.fg, t.ansi), c.want);
  }
}

TEST(DefaultThemeTokens, AnsiColoursComeFromTheDefaultUiTheme) {
  const ThemeTokens t = default_theme_tokens();
  EXPECT_EQ(t.ansi[0], rgb_hex(0x060608));
  EXPECT_EQ(t.ansi[1], rgb_hex(0xF07178));
  EXPECT_EQ(t.ansi[9], rgb_hex(0xF07178));
  EXPECT_EQ(t.ansi[3], rgb_hex(0xE0AF68));
  EXPECT_EQ(t.ansi[6], rgb_hex(0x7DCFFF));
  EXPECT_EQ(t.ansi[7], rgb_hex(0xD8DDE9));
  EXPECT_EQ(t.ansi[8], rgb_hex(0x8E8E9E));
  EXPECT_EQ(t.ansi[15], rgb_hex(0xD8DDE9));
  // Blue and magenta are mixed: about #7676EA and #EA76EA.
  EXPECT_NEAR(t.ansi[4].r * 255, 0x76, 1);
  // The mean value is 233.75, not a whole byte, hence the tolerance of one step.
  EXPECT_NEAR(t.ansi[4].b * 255, 0xEA, 1);
  // Blue's blue channel and magenta's red channel are both the mean value itself, so these are
  // equal exactly.
  EXPECT_EQ(t.ansi[5].r, t.ansi[4].b);
  EXPECT_EQ(t.ansi[12], t.ansi[4]);
  EXPECT_EQ(t.border.a, 0.55f);
}

TEST(ThemeFromColors, ReplacesOnlyTheColoursTheDaemonSet) {
  const ThemeTokens defaults = default_theme_tokens();
  // An empty initializer makes all ten slots zero, which is tag 0, so nothing is replaced.
  EXPECT_EQ(theme_from_colors({}), defaults);

  FormThemeColors text_indexed{};
  // Slot 2 is the text colour. Index 3 resolves to the default yellow, and both foreground tokens
  // must receive it.
  text_indexed[2] = indexed(3);
  const ThemeTokens a = theme_from_colors(text_indexed);
  EXPECT_EQ(a.fg, rgb_hex(0xE0AF68));
  EXPECT_EQ(a.panel_fg, rgb_hex(0xE0AF68));
  EXPECT_EQ(a.accent, defaults.accent);

  FormThemeColors grey_border{};
  grey_border[1] = 0x02808080u;
  const ThemeTokens b = theme_from_colors(grey_border);
  EXPECT_EQ(b.border_strong, bytes(128, 128, 128));
  // One slot feeds both border tokens: the strong one stays opaque while this one returns to 0.55.
  EXPECT_EQ(b.border, (Rgba{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.55f}));

  FormThemeColors all{};
  // Slot i gets blue i + 1, so an expected blue value tells which slot a token came from: 9 is
  // slot 8, the rule colour.
  for (std::size_t i = 0; i < all.size(); ++i)
    all[i] = 0x02000000u | static_cast<std::uint32_t>(i + 1);
  const ThemeTokens c = theme_from_colors(all);
  EXPECT_EQ(c.panel, bytes(0, 0, 1));        // surface
  EXPECT_EQ(c.panel_muted, bytes(0, 0, 1));  // surface
  EXPECT_EQ(c.muted, bytes(0, 0, 4));        // subtext0
  EXPECT_EQ(c.accent, bytes(0, 0, 6));
  EXPECT_EQ(c.sidebar_bg, bytes(0, 0, 9));  // rule
  EXPECT_EQ(c.panel_dim, bytes(0, 0, 9));
  EXPECT_EQ(c.alert, bytes(0, 0, 10));  // error
  // Kept whatever the daemon sends.
  EXPECT_EQ(c.window_bg, defaults.window_bg);
  EXPECT_EQ(c.bg, defaults.bg);
  EXPECT_EQ(c.branch, defaults.branch);
  EXPECT_EQ(c.selection_bg, defaults.selection_bg);
  EXPECT_EQ(c.ok, defaults.ok);
  EXPECT_EQ(c.ansi, defaults.ansi);
}

UiThemeColors distinct_colors() {
  UiThemeColors c;
  // The reds run from 10 to 180 in steps of 10, so a token read from a neighbouring theme colour
  // fails the comparison.
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = bytes(static_cast<int>(10 * (i + 1)), 0, 0);
  return c;
}

TEST(ThemeTokensFromUi, TakesEachTokenFromItsThemeColour) {
  const UiThemeColors c = distinct_colors();
  const ThemeTokens t = theme_tokens_from_ui(c);
  EXPECT_EQ(t.branch, c[14]);
  EXPECT_EQ(t.ok, c[14]);
  EXPECT_EQ(t.fg, c[9]);
  EXPECT_EQ(t.panel_fg, c[9]);
  EXPECT_EQ(t.selection_fg, c[9]);
  EXPECT_EQ(t.window_bg, c[0]);
  EXPECT_EQ(t.bg, c[1]);
  EXPECT_EQ(t.alert, c[17]);
  EXPECT_EQ(t.border, (Rgba{c[12].r, c[12].g, c[12].b, 0.55f}));
  EXPECT_EQ(t.ansi, ansi_palette(c));
  // Both sides run `ansi_palette` on the default theme, so a record built from that theme has the
  // default ANSI colours.
  EXPECT_EQ(theme_tokens_from_ui(default_ui_theme_colors()).ansi, default_theme_tokens().ansi);
}

TEST(AnsiPalette, LightThemeSwapsBlackAndBrightWhite) {
  UiThemeColors c = default_ui_theme_colors();
  // After the swap c2 is 0xD8DDE9 and c10 is 0x111116, so the text is darker than the background
  // and `ansi_palette` takes its light branch.
  std::swap(c[1], c[9]);  // background lighter than text
  const AnsiColors a = ansi_palette(c);
  // The expected values are read from the swapped array, so black is now 0x111116.
  EXPECT_EQ(a[0], c[9]);   // c10
  EXPECT_EQ(a[15], c[0]);  // c1
  EXPECT_EQ(a[7], c[2]);   // c3
  EXPECT_EQ(a[8], c[7]);   // c8
}

}  // namespace
}  // namespace korvo::gui::terminal
