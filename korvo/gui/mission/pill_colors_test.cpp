/*
 * Checks both branches of pill_colors() against a theme with two different panel colours.
 */
#include "korvo/gui/mission/pill_colors.h"

#include <gtest/gtest.h>

namespace korvo::gui {
namespace {

TEST(PillColors, SelectedIsPanelTwiceElseTransparentThenPanelDim) {
  style::Theme theme{};
  // The two colours differ, so returning the wrong theme field fails the test.
  theme.panel = style::rgb(0x336699);
  theme.panel_dim = style::rgb(0x112233, 0.5f);
  const auto selected = pill_colors(true, theme);
  EXPECT_EQ(selected.first, style::to_hsla(theme.panel));
  EXPECT_EQ(selected.second, style::to_hsla(theme.panel));
  const auto resting = pill_colors(false, theme);
  // Zero alpha, so whatever lies behind shows through.
  EXPECT_EQ(resting.first, (korvo_ui::Hsla{0, 0, 0, 0}));
  EXPECT_EQ(resting.second, style::to_hsla(theme.panel_dim));
}

}  // namespace
}  // namespace korvo::gui
