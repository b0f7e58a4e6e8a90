// SVG documents and pixel buffers as window images: the square from the top-left corner, the
// sizes that give nothing, and the in-place conversion of a buffer.
#include "korvo/gui/style/svg_image.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_ui/svg.h"

namespace korvo::gui {
namespace {

std::vector<std::uint8_t> svg_bytes(std::string_view body) {
  const std::string doc = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>" +
                          std::string(body) + "</svg>";
  return {doc.begin(), doc.end()};
}

TEST(SvgImage, AWideDocumentFillsTheTopHalfOfTheSquare) {
  const auto image = render_svg_to_image(svg_bytes("<rect width='200' height='100' fill='red'/>"), 128);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(128, 128));
  EXPECT_EQ(image->pixel(0, 0), qRgb(255, 0, 0));
  // The longer side sets the scale: 128 / 200 = 0.64, and 100 × 0.64 = 64, so row 63 is the last
  // one painted and row 64 the first transparent one.
  EXPECT_EQ(image->pixel(127, 63), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(image->pixel(0, 64)), 0);
  EXPECT_EQ(qAlpha(image->pixel(127, 127)), 0);
}

TEST(SvgImage, NothingForEmptyDrawingsAndSidesPastTheLimit) {
  const auto red = svg_bytes("<rect width='200' height='100' fill='red'/>");
  // The range is checked while the side is still unsigned; cast to int first, 0xffffffff would be
  // -1 and pass an upper limit.
  for (const std::uint32_t side : {0u, static_cast<std::uint32_t>(korvo_ui::kMaxSvgSide) + 1,
                                   1u << 29, 0xffffffffu}) {
    EXPECT_FALSE(render_svg_to_image(red, side)) << side;
  }
  EXPECT_FALSE(render_svg_to_image(svg_bytes("<rect width='200' height='100' fill='none'/>"), 64));
  // The named image is not loaded, so nothing is drawn and the result is none, as for the unfilled
  // rectangle above.
  EXPECT_FALSE(render_svg_to_image(svg_bytes("<image width='200' height='100' href='/etc/hostname'/>"), 64));
  EXPECT_FALSE(no_image_reference("/etc/hostname"));
}

TEST(SvgImage, APixmapBecomesAnImageOnItsOwnBytes) {
  // Two pixels: opaque red, then half-transparent blue (premultiplied).
  RgbaPixmap pixmap{2, 1, {255, 0, 0, 255, 0, 0, 128, 128}};
  // Taken before the move; moving a vector hands over its heap buffer, so the same address must
  // turn up in the image.
  const std::uint8_t* before = pixmap.bytes.data();
  const auto image = pixmap_to_image(std::move(pixmap));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->constBits(), before) << "no copy";
  EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(image->pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(image->constBits()[4], 128) << "blue moved to the first byte";
  // The second pixel went from 0, 0, 128, 128 to 128, 0, 0, 128: offset 4 is now blue, offset 6
  // red.
  EXPECT_EQ(image->constBits()[6], 0);

  EXPECT_FALSE(pixmap_to_image({1, 1, {255, 0, 0, 0}})) << "no alpha anywhere";
  EXPECT_FALSE(pixmap_to_image({2, 2, {255, 0, 0, 255}})) << "short buffer";
  // No bytes are needed for 0 × 1 pixels, so the length check alone would pass; the zero width is
  // what refuses it.
  EXPECT_FALSE(pixmap_to_image({0, 1, {}}));
}

}  // namespace
}  // namespace korvo::gui
