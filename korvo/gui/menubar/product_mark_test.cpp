// korvo/gui/menubar/product_mark_test.cpp — the status item's mark at its raster size: the shape
// is solid, the eyes are holes, and the crop leaves the corners empty.
#include "korvo/gui/menubar/product_mark.h"

#include <gtest/gtest.h>

namespace korvo::gui::menubar {
namespace {

// A point of the mark's 100-unit view box in the cropped 36 px raster.
QPoint raster_point(double x, double y) {
  constexpr double kScale = kStatusIconPixels / 66.0;
  return QPoint(static_cast<int>((x - 16.8) * kScale), static_cast<int>((y - 17.2) * kScale));
}

TEST(ProductMark, TheShapeIsOpaqueAndTheEyesAndCornersAreHoles) {
  const std::optional<QImage> mask = product_mark_mask();
  ASSERT_TRUE(mask);
  ASSERT_EQ(mask->size(), QSize(kStatusIconPixels, kStatusIconPixels));
  const struct {
    const char* name;
    QPoint at;
    bool opaque;
  } kPoints[] = {
      {"centre", QPoint(kStatusIconPixels / 2, kStatusIconPixels / 2), true},
      {"left eye", raster_point(40.5, 45.9), false},
      {"right eye", raster_point(59.8, 44.9), false},
      {"top left", QPoint(0, 0), false},
      {"top right", QPoint(kStatusIconPixels - 1, 0), false},
      {"bottom left", QPoint(0, kStatusIconPixels - 1), false},
      {"bottom right", QPoint(kStatusIconPixels - 1, kStatusIconPixels - 1), false},
  };
  for (const auto& p : kPoints) {
    SCOPED_TRACE(p.name);
    const QRgb pixel = mask->pixel(p.at);
    EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << "a mask pixel is black";
    if (p.opaque) {
      EXPECT_EQ(qAlpha(pixel), 255);
    } else {
      EXPECT_LT(qAlpha(pixel), 32);
    }
  }
}

TEST(ProductMark, TheIconIsAMaskInTheGivenColour) {
  const QIcon icon = status_icon(QColor(200, 10, 10));
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.isMask());
  const QImage image = icon.pixmap(kStatusIconPixels).toImage();
  const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
  EXPECT_EQ(qRed(centre), 200);
  EXPECT_EQ(qBlue(centre), 10);
}

TEST(ProductMark, TheBadgedIconCarriesTheCountOnARedDiscAndZeroIsThePlainMask) {
  const QColor colour(20, 20, 20);
  EXPECT_TRUE(badged_status_icon(colour, 0).isMask());
  const QImage plain = status_icon(colour).pixmap(kStatusIconPixels).toImage();
  const QImage three = badged_status_icon(colour, 3).pixmap(kStatusIconPixels).toImage();
  const QImage many = badged_status_icon(colour, 4294967295u).pixmap(kStatusIconPixels).toImage();
  ASSERT_EQ(three.size(), plain.size());
  // The disc's rim at the bottom right is red; the top left is the mark as it was.
  const QRgb rim = three.pixel(kStatusIconPixels - 4, kStatusIconPixels - 12);
  EXPECT_GT(qRed(rim), 200);
  EXPECT_LT(qGreen(rim), 100);
  EXPECT_EQ(three.pixel(2, 2), plain.pixel(2, 2));
  EXPECT_NE(three, many) << "the number is drawn";
}

TEST(ProductMark, TheWindowIconHasEverySizeFrom16To256InItsOwnColours) {
  const QIcon icon = product_mark_icon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.isMask());
  for (const int side : {16, 32, 256})
    EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
  const QImage big = icon.pixmap(QSize(256, 256)).toImage();
  EXPECT_EQ(qAlpha(big.pixel(128, 60)), 255) << "the white shape";
  EXPECT_GT(qRed(big.pixel(128, 60)), 240);
}

}  // namespace
}  // namespace korvo::gui::menubar
