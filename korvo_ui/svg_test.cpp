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

// The view carries no terminating zero into the vector, so "" becomes an empty document.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// The default body paints the whole viewport red, so tests can expect pure red inside the drawn
// area. An empty body gives a document that parses but draws nothing.
std::string drawing(std::string_view size_attributes, std::string_view body =
                                                          "<rect width='100%' height='100%' "
                                                          "fill='red'/>") {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + std::string(size_attributes) + ">" +
         std::string(body) + "</svg>";
}

TEST(SvgLongSide, RasterKeepsTheDrawingsProportionsAtTheLongSide) {
  // The large square is scaled down, by 2048 / 4096 = 0.5. The fractional case has scale 2048 /
  // 3.5 = 585.14, so its 1 px height rounds up to 586.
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
    // The middle is fully covered in every case, while an edge row may be only partly covered
    // after rounding up.
    EXPECT_EQ(out->image.pixel(out->image.width() / 2, out->image.height() / 2), qRgb(255, 0, 0));
  }
}

TEST(SvgScaled, TwiceTheSizeUnlessALongSidePassesTheCap) {
  // The cap takes over once 3000 divided by the longer side is below 2. In the last case the scale
  // is 3000 / 2999, about 1.0003, so the width of 7 becomes 7.002 and rounds up to 8.
  const struct {
    const char* name;
    std::string document;
    QSize raster;
  } kCases[] = {
      {"small: twice its size", drawing("width='200' height='100'"), {400, 200}},
      {"wide: 3000 ÷ 2400 = 1.25", drawing("width='2400' height='600'"), {3000, 750}},
      {"tall: 3000 ÷ 2000 = 1.5", drawing("width='100' height='2000'"), {150, 3000}},
      {"a scale that does not divide evenly stays within the cap", drawing("width='7' height='2999'"),
       {8, 3000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto out = rasterize_svg_scaled(bytes_of(c.document), 2, 3000);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->image.size(), c.raster);
  }
  // Three separate refusals follow: a side under 1 px, a drawing with no visible pixel, and a
  // scale of zero.
  EXPECT_FALSE(rasterize_svg_scaled(bytes_of(drawing("width='0.5' height='10'")), 2, 3000));
  EXPECT_FALSE(rasterize_svg_scaled(bytes_of(drawing("width='10' height='10'", "")), 2, 3000));
  EXPECT_FALSE(rasterize_svg_scaled(bytes_of(drawing("width='10' height='10'")), 0, 3000));
}

TEST(SvgLongSide, DocumentsWithNothingToDrawAreRefused) {
  // The cases stop at different steps. The first two yield no handle, the next two fail the size
  // check, and the last three are rendered and then refused because every pixel is clear.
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
  // The drawing is valid here, so only the requested side can be the reason: one below the range,
  // then one above it.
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
    // Counting alpha above 128 takes pixels more than half covered and leaves out faint
    // antialiased edges.
    for (int x = 0; x < out->image.width(); ++x) inked += qAlpha(out->image.pixel(x, y)) > 128;
  }
  // Five glyphs of 36 px at twice the size cover thousands of pixels, but far from the box.
  EXPECT_GT(inked, 2000);
  // The raster is 400 x 100, so the bound is 20000. A solid box over the whole raster would count
  // 40000 and fail.
  EXPECT_LT(inked, out->image.width() * out->image.height() / 2);
}

int alpha_at(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(SvgSquare, AWideDocumentFillsTheTopOfTheSquareFromItsCorner) {
  const QImage image =
      rasterize_svg_square(bytes_of(drawing("width='200' height='100'")), 128);
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.size(), QSize(128, 128));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  // The drawing covers rows 0 to 63. These points are its two top corners, its middle and its
  // bottom right corner.
  for (const QPoint p : {QPoint(0, 0), QPoint(127, 0), QPoint(64, 32), QPoint(127, 63)}) {
    EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
  }
  // ASSERT stops at the first wrong pixel; EXPECT could report all 8192 of the band.
  for (int y = 64; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) ASSERT_EQ(alpha_at(image, x, y), 0) << x << "," << y;
  }
  // 50 x 100 at side 64 gives a 32 x 64 viewport: column 31 is the last one drawn and column 32
  // the first of the band.
  const QImage tall = rasterize_svg_square(bytes_of(drawing("width='50' height='100'")), 64);
  ASSERT_FALSE(tall.isNull());
  EXPECT_EQ(tall.pixel(31, 63), qRgb(255, 0, 0));
  EXPECT_EQ(alpha_at(tall, 32, 0), 0) << "the band is at the right";
}

TEST(SvgSquare, AnImageFileTheDocumentNamesIsNotRead) {
  // A one-pixel PNG beside a rect: with no base file librsvg resolves no reference.
  const std::string png_path = std::string(::testing::TempDir()) + "/korvo_svg_square.png";
  QImage red(1, 1, QImage::Format_ARGB32);
  red.fill(Qt::red);
  // The file has to exist, or a clear right half would prove nothing about references being
  // refused.
  ASSERT_TRUE(red.save(QString::fromStdString(png_path)));
  // The same file is named as a file URL and as a plain path. At side 20 the scale is 1, so
  // document units are pixels: the rectangle covers columns 0 to 9, and the images would cover 10
  // to 19.
  const QImage image = rasterize_svg_square(
      bytes_of(drawing("width='20' height='10'",
                       "<rect width='10' height='10' fill='blue'/><image x='10' width='10' "
                       "height='10' href='file://" + png_path + "'/><image x='10' width='10' "
                       "height='10' href='" + png_path + "'/>")),
      20);
  ASSERT_FALSE(image.isNull());
  // The blue pixel shows that the document itself was drawn, so the clear one at (15, 5) comes
  // from the images alone.
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(alpha_at(image, 15, 5), 0);
}

TEST(SvgSquare, SidesOutsideTheLimitAndEmptyDrawingsGiveNothing) {
  const auto square = bytes_of(drawing("width='10' height='10'"));
  // The drawing is valid, so the side alone causes each refusal. At 1 << 29 the raster would need
  // 2^60 bytes; the range check turns it away before any allocation.
  for (const int side : {0, -1, kMaxSvgSide + 1, 1 << 29}) {
    EXPECT_TRUE(rasterize_svg_square(square, side).isNull()) << side;
  }
  // This document parses and renders, and is refused only by the final pixel check, while "<svg"
  // already fails to load.
  const auto clear = bytes_of(drawing("width='10' height='10'",
                                      "<rect width='10' height='10' fill='red' opacity='0'/>"));
  EXPECT_TRUE(rasterize_svg_square(clear, 16).isNull());
  EXPECT_TRUE(rasterize_svg_square(bytes_of("<svg"), 16).isNull());
}

}  // namespace
}  // namespace korvo_ui
