// korvo_ui/svg_test.cpp — drawings rasterised at a fixed long side: their own size, the raster's
// size, and the documents that cannot be drawn.
#include "korvo_ui/svg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_ui {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

std::string drawing(std::string_view size_attributes, std::string_view body =
                                                          "<rect width='100%' height='100%' "
                                                          "fill='red'/>") {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + std::string(size_attributes) + ">" +
         std::string(body) + "</svg>";
}

TEST(SvgLongSide, RasterKeepsTheDrawingsProportionsAtTheLongSide) {
  const struct {
    const char* name;
    std::string document;
    QSize raster;
    QSizeF intrinsic;
  } kCases[] = {
      {"wide", drawing("width='100' height='50'"), {2048, 1024}, {100, 50}},
      {"large square", drawing("width='4096' height='4096'"), {2048, 2048}, {4096, 4096}},
      {"tall", drawing("width='10' height='40'"), {512, 2048}, {10, 40}},
      // ceil(10 × 2048 / 30) = ceil(682.67)
      {"view box only", drawing("viewBox='0 0 30 10'"), {2048, 683}, {30, 10}},
      {"fractional", drawing("width='3.5' height='1'"), {2048, 586}, {3.5, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto out = rasterize_svg_long_side(bytes_of(c.document), 2048);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->image.size(), c.raster);
    EXPECT_EQ(out->intrinsic, c.intrinsic);
    EXPECT_EQ(out->image.pixel(out->image.width() / 2, out->image.height() / 2), qRgb(255, 0, 0));
  }
}

TEST(SvgLongSide, DocumentsWithNothingToDrawAreRefused) {
  const struct {
    const char* name;
    std::string document;
  } kCases[] = {
      {"not svg", "<svg"},
      {"empty", ""},
      {"half a pixel wide", drawing("width='0.5' height='10'")},
      {"no size", drawing("")},
      {"nothing visible", drawing("width='10' height='10'",
                                  "<rect width='10' height='10' "
                                  "fill='none'/>")},
      {"fully transparent", drawing("width='10' height='10'",
                                    "<rect width='10' height='10' "
                                    "fill='red' opacity='0'/>")},
      {"no elements", drawing("width='10' height='10'", "")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(rasterize_svg_long_side(bytes_of(c.document), 2048).has_value());
  }
  EXPECT_FALSE(rasterize_svg_long_side(bytes_of(drawing("width='1' height='1'")), 0).has_value());
  EXPECT_FALSE(rasterize_svg_long_side(bytes_of(drawing("width='1' height='1'")), kMaxSvgSide + 1)
                   .has_value());
}

TEST(SvgLongSide, TextDrawsGlyphs) {
  auto out = rasterize_svg_long_side(
      bytes_of(drawing("width='200' height='50'",
                       "<text x='5' y='40' font-family='DejaVu Sans' font-size='36'>Korvo</text>")),
      400);
  ASSERT_TRUE(out.has_value());
  int inked = 0;
  for (int y = 0; y < out->image.height(); ++y) {
    for (int x = 0; x < out->image.width(); ++x) inked += qAlpha(out->image.pixel(x, y)) > 128;
  }
  // Five glyphs of 36 px at twice the size cover thousands of pixels, but far from the box.
  EXPECT_GT(inked, 2000);
  EXPECT_LT(inked, out->image.width() * out->image.height() / 2);
}

}  // namespace
}  // namespace korvo_ui
