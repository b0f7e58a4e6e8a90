// korvo/gui/style/theme_test.cpp — the RGBA-to-HSLA conversion and its inverse.
#include "korvo/gui/style/theme.h"

#include <gtest/gtest.h>

#include <cmath>

#include "korvo/gui/style/style_test_support.h"

namespace korvo::gui::style {
namespace {

using internal::kNaN;

TEST(ToHsla, EdgeColoursAndHandCheckedValues) {
  // The random colours were checked by hand against Python's colorsys.rgb_to_hls, which returns
  // (h, l, s):
  //   rgb_to_hls(0.2, 0.4, 0.6)   = (0.583333, 0.400000, 0.500000)
  //   rgb_to_hls(0.9, 0.1, 0.3)   = (0.958333, 0.500000, 0.800000)
  //   rgb_to_hls(0.35, 0.8, 0.15) = (0.282051, 0.475000, 0.684211)
  const struct {
    const char* what;
    Rgba in;
    float h, s, l;
  } kCases[] = {
      {"grey", {0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f},
      {"black", {0, 0, 0, 1}, 0, 0, 0},
      {"white", {1, 1, 1, 1}, 0, 0, 1},
      {"red", {1, 0, 0, 1}, 0, 1, 0.5f},
      {"green", {0, 1, 0, 1}, 1.0f / 3, 1, 0.5f},
      {"blue", {0, 0, 1, 1}, 2.0f / 3, 1, 0.5f},
      // max = r and g < b: the negative remainder is raised by 6, so the hue is just below 1.
      {"magenta", {1, 0, 0.5f, 1}, 0.916667f, 1, 0.5f},
      {"steel", {0.2f, 0.4f, 0.6f, 1}, 0.583333f, 0.5f, 0.4f},
      {"crimson", {0.9f, 0.1f, 0.3f, 1}, 0.958333f, 0.8f, 0.5f},
      {"lime", {0.35f, 0.8f, 0.15f, 1}, 0.282051f, 0.684211f, 0.475f},
      // A NaN channel loses to the others when the extremes are picked; the hue formulas that
      // would read it give hue 0 instead of NaN.
      {"nan red over equal g, b", {kNaN, 0.5f, 0.5f, 1}, 0, 0, 0.5f},
      {"nan blue", {1, 0, kNaN, 1}, 0, 1, 0.5f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    korvo_ui::Hsla got = to_hsla(c.in);
    EXPECT_NEAR(got.h, c.h, 1e-5);
    EXPECT_NEAR(got.s, c.s, 1e-5);
    EXPECT_NEAR(got.l, c.l, 1e-5);
  }
}

TEST(ToHsla, AlphaIsCopied) { EXPECT_EQ(to_hsla(Rgba{0.3f, 0.2f, 0.1f, 0.25f}).a, 0.25f); }

TEST(ToRgba, InvertsToHsla) {
  const Rgba kColours[] = {{0.2f, 0.4f, 0.6f, 1}, {0.9f, 0.1f, 0.3f, 0.5f},
                           {1, 1, 0, 1},          {0.35f, 0.8f, 0.15f, 0},
                           {0, 0, 0, 1},          {0.5f, 0.5f, 0.5f, 1}};
  for (const Rgba& c : kColours) {
    Rgba back = to_rgba(to_hsla(c));
    EXPECT_NEAR(back.r, c.r, 1e-5);
    EXPECT_NEAR(back.g, c.g, 1e-5);
    EXPECT_NEAR(back.b, c.b, 1e-5);
    EXPECT_EQ(back.a, c.a);
  }
}

TEST(ToRgba, WrapsTheHueAndClampsTheRest) {
  Rgba red = to_rgba(korvo_ui::Hsla{1.0f, 1, 0.5f, 2});  // a full turn is red again
  EXPECT_NEAR(red.r, 1, 1e-6);
  EXPECT_NEAR(red.g, 0, 1e-6);
  EXPECT_EQ(red.a, 1);
  Rgba nan = to_rgba(korvo_ui::Hsla{kNaN, kNaN, 0.5f, kNaN});
  EXPECT_NEAR(nan.r, 0.5f, 1e-6);
  EXPECT_EQ(nan.a, 0);
}

}  // namespace
}  // namespace korvo::gui::style
