// korvo/gui/mermaid/palette_test.cpp — the default theme's diagram palette as bytes, the blend's
// alpha-0 rule and the size in tenths.
#include "korvo/gui/mermaid/palette.h"

#include <gtest/gtest.h>

namespace korvo::gui::mermaid {
namespace {

TEST(DiagramPalette, DefaultThemeGivesItsSeventeenColoursAsBytes) {
  const DiagramPalette want = {{
      {0x14, 0x14, 0x19, 0xff},  // background: panel_dim
      {0xd8, 0xdd, 0xe9, 0xff},  // text: fg
      {0x8e, 0x8e, 0x9e, 0xff},  // muted text
      {0x8e, 0x8e, 0x9e, 0xff},  // line: muted
      {0x1e, 0x1e, 0x24, 0xff},  // surface: panel
      {0x14, 0x14, 0x19, 0xff},  // alternate surface: panel_dim
      // border (0x26262e at 0.55) 30 % toward muted: each channel 0.7 a + 0.3 b, alpha 0.685
      {0x45, 0x45, 0x50, 0xaf},
      {0x7a, 0xa2, 0xf7, 0xff},  // accent
      {0xf0, 0x71, 0x78, 0xff},  // critical: alert
      {0x7a, 0xa2, 0xf7, 0xff},  // series: accent, ok, branch, alert, yellow, cyan, magenta
      {0x7f, 0xd8, 0x8f, 0xff},
      {0xbb, 0x9a, 0xf7, 0xff},
      {0xf0, 0x71, 0x78, 0xff},
      {0xe0, 0xaf, 0x68, 0xff},
      {0x7d, 0xcf, 0xff, 0xff},
      {0xea, 0x76, 0xea, 0xff},
      {0xa9, 0xc0, 0xf0, 0xff},  // accent halfway to fg
  }};
  const DiagramPalette got = diagram_palette(style::default_theme());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i], want[i]);
  }
}

TEST(DiagramPalette, TransparentBorderGivesMutedAtThirtyPercentOfItsAlpha) {
  style::Theme t = style::default_theme();
  t.border = style::kTransparent;
  EXPECT_EQ(diagram_palette(t)[6], (Rgba8{0x8e, 0x8e, 0x9e, 0x4d}));
}

TEST(DiagramTheme, SizeInTenthsAndDarknessFollowTheTheme) {
  EXPECT_EQ(diagram_theme(style::default_theme(), 13.04f).font_tenths, 130u);
  EXPECT_EQ(diagram_theme(style::default_theme(), 13.05f).font_tenths, 131u);
  EXPECT_TRUE(diagram_theme(style::default_theme(), 13).dark_mode);
  style::Theme light = style::default_theme();
  light.panel_dim = style::rgb(0xffffff);
  light.fg = style::rgb(0x000000);
  EXPECT_FALSE(diagram_theme(light, 13).dark_mode);
  EXPECT_EQ(css_colour({1, 2, 3, 255}), "#010203");
  EXPECT_EQ(css_colour({1, 2, 3, 4}), "#01020304");
}

}  // namespace
}  // namespace korvo::gui::mermaid
