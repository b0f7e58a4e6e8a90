// korvo/gui/style/appearance_test.cpp — the interface font and the corner-radius setting.
#include "korvo/gui/style/appearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvo::gui::style {
namespace {

// Checks the system font's fallback to the system family, and the corner radius, which one call
// stores and another reads back.
TEST(SystemFontName, SystemFamilyUnlessAnInterfaceFontIsChosen) {
  Appearance a{"Menlo", std::nullopt, 13};
  Font f = system_font_name(a);
  EXPECT_FALSE(f.family.empty());
  EXPECT_EQ(f.family, system_ui_family());
  EXPECT_EQ(f.weight, 400);
  EXPECT_FALSE(f.italic);
  a.ui_font_family = "Inter";
  EXPECT_EQ(system_font_name(a), (Font{"Inter", 400, false}));
  // Choosing an interface font leaves this name at the first field's value.
  EXPECT_EQ(ui_font_name(a), "Menlo");
}

// 20 clamps to 16, yet infinity yields 8 like NaN, not the upper bound.
TEST(CornerRadius, ClampedToItsRangeAndSquareInEnergyMode) {
  const struct {
    float chosen;
    bool energy;
    float want;
  } kCases[] = {
      {10, false, 10},
      {-3, false, 0},
      {20, false, 16},
      {std::numeric_limits<float>::quiet_NaN(), false, 8},
      {std::numeric_limits<float>::infinity(), false, 8},
      {10, true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chosen);
    set_corner_radius(c.chosen, c.energy);
    EXPECT_EQ(corner_radius(), c.want);
  }
  // The setting outlives this test; without the reset, later tests in the process would inherit
  // the last case's 0.
  set_corner_radius(kDefaultCornerRadius, false);
}

}  // namespace
}  // namespace korvo::gui::style
