/*
 * Checks parsing, naming, fitting and labelling of viewports with tables of inputs and exact
 * results. Error texts are compared in full, since the agent reads them to correct its request.
 */
#include "korvo/gui/browser/viewport.h"

#include <gtest/gtest.h>

namespace korvo::gui::browser {
namespace {

using Kind = Viewport::Kind;

// `quoted` must already include its quotation marks, as the error shows them.
std::string unknown_viewport(std::string_view quoted) {
  return "unknown viewport " + std::string(quoted) +
         "; use responsive, 16:10, 4:3, mobile, tablet or WIDTHxHEIGHT in pixels, like 1000x800";
}

TEST(ViewportParse, WordsAliasesAndCustomSizes) {
  const Viewport custom{.kind = Kind::Custom, .width = 1280, .height = 800};
  // The two errors divide by size: 99 and 5000 fit 16 bits and get the range error, while 70000
  // does not fit and counts as an unknown shape. A sign is accepted only as "+".
  const struct {
    std::string_view shape;
    std::expected<Viewport, std::string> parsed;
  } kCases[] = {
      {" Responsive ", Viewport{}},
      {"reset", Viewport{}},
      {"WIDE", Viewport{.kind = Kind::Wide}},
      {"4:3", Viewport{.kind = Kind::Standard}},
      {"phone", Viewport{.kind = Kind::Mobile}},
      {"tablet", Viewport{.kind = Kind::Tablet}},
      {"1280X800", custom},
      {"1280×800", custom},
      {"1280 x 800", custom},
      {"+800x600", Viewport{.kind = Kind::Custom, .width = 800, .height = 600}},
      {"99x800", std::unexpected("a viewport side is 100 to 4096 pixels, not 99")},
      {"800x5000", std::unexpected("a viewport side is 100 to 4096 pixels, not 5000")},
      {"-800x600", std::unexpected(unknown_viewport("\"-800x600\""))},
      {"x", std::unexpected(unknown_viewport("\"x\""))},
      {"800x", std::unexpected(unknown_viewport("\"800x\""))},
      {"+x600", std::unexpected(unknown_viewport("\"+x600\""))},
      {"70000x600", std::unexpected(unknown_viewport("\"70000x600\""))},
      {"big", std::unexpected(unknown_viewport("\"big\""))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(Viewport::parse(c.shape), c.parsed);
  }
}

TEST(ViewportName, AgentWordsAndMenuNames) {
  EXPECT_EQ(Viewport{}.name(), "responsive");
  EXPECT_EQ(Viewport{.kind = Kind::Wide}.name(), "16:10");
  // The agents' name of a custom viewport holds its size and can be parsed again; the menu name
  // below is just "Custom".
  EXPECT_EQ((Viewport{.kind = Kind::Custom, .width = 1000, .height = 800}.name()), "1000x800");
  EXPECT_EQ(Viewport{.kind = Kind::Custom}.menu_name(), "Custom");
  EXPECT_EQ(Viewport{.kind = Kind::Mobile}.menu_name(), "Mobile");
}

// The narrower ratio decides: Mobile in 195 × 2000 is limited by 195 / 390 = 0.5, although the
// height has room to spare.
TEST(ViewportFitScale, FitsNeverEnlargesAndSnapsToWholePixels) {
  const struct {
    Viewport viewport;
    float width, height;
    double scale;
  } kCases[] = {
      {Viewport{.kind = Kind::Mobile}, 195, 2000, 0.5},
      {Viewport{.kind = Kind::Wide}, 3000, 3000, 1.0},
      {Viewport{}, 10, 10, 1.0},
      {Viewport{.kind = Kind::Tablet}, 0, 500, 1.0},
      {Viewport{.kind = Kind::Tablet}, 500, -1, 1.0},
      // 1000 / 1280 shows 1000 whole pixels of the 1280.
      {Viewport{.kind = Kind::Wide}, 1000, 3000, static_cast<double>(1000.0f / 1280.0f)},
      // 0.3 × 390 = 117 px after the snap.
      {Viewport{.kind = Kind::Mobile}, 117.9f, 2000, static_cast<double>(117.0f / 390.0f)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.viewport.name());
    // Exact equality works because the expected fractions are divided as floats and then widened,
    // just as `fit_scale` does it.
    EXPECT_EQ(c.viewport.fit_scale(c.width, c.height), c.scale);
  }
}

TEST(ViewportLabel, SizeOnceTheAreaIsKnown) {
  EXPECT_EQ(viewport_label(Viewport{.kind = Kind::Mobile}, 800, 600), "Mobile (390×844)");
  // One unknown side is enough to leave the size out.
  EXPECT_EQ(viewport_label(Viewport{.kind = Kind::Mobile}, 0, 600), "Mobile");
  EXPECT_EQ(viewport_label(Viewport{}, 1440, 900), "Responsive (1440×900)");
  // The 5 × 5 area only marks the size as known; the label shows the viewport's own.
  EXPECT_EQ(viewport_label(Viewport{.kind = Kind::Custom, .width = 1000, .height = 800}, 5, 5),
            "Custom (1000×800)");
}

}  // namespace
}  // namespace korvo::gui::browser
