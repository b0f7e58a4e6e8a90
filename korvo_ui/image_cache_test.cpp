// korvo_ui/image_cache_test.cpp — img elements of encoded bytes (decoded once per id on a worker,
// drawn once ready, replaced by their fallback when they cannot be decoded) and the fit modes.
#include "korvo_ui/image_cache.h"

#include "korvo_ui/harness.h"
#include "korvo_ui/svg.h"
#include "testing/declared_png.h"

#include <gtest/gtest.h>
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

// The picture is saved into memory in the named format, then copied into a vector that owns its
// bytes, since `data` dies on return.
std::shared_ptr<const std::vector<std::uint8_t>> encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
}

QImage filled(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// The smallest rectangle of pixels in `colour`.
QRect extent_of(const QImage& image, QRgb colour) {
  // A default QRect is null and uniting with it yields the other rectangle, so the result stays
  // null when no pixel matches.
  QRect r;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // `colour` must carry full alpha, as qRgb gives it. Partly transparent pixels are refused,
      // and blended edge pixels differ in colour, so neither widens the extent.
      if ((image.pixel(x, y) | 0xff000000u) == colour && qAlpha(image.pixel(x, y)) == 255) {
        r |= QRect(x, y, 1, 1);
      }
    }
  }
  return r;
}

// Lets the workers finish and their results reach the UI thread; then draws what they asked for.
void finish_decodes(TestWindow& t) {
  App::wait_for_background();
  // Results land while events are processed, and the cache's ready callback asks for a frame. The
  // limit of 100 turns keeps a result that never lands from hanging the test; drawing is left to
  // the caller.
  for (int i = 0; i < 100 && !t.window().frame_requested(); ++i) QCoreApplication::processEvents();
}

// In the 300 × 200 windows used here the 200 × 100 box is centred, so its corner is at (50, 50).
Element boxed(Element picture) {
  return div().size_full().flex().items_center().justify_center().child(
      div().id("box").w(px(200)).h(px(100)).flex().items_center().justify_center().child(
          std::move(picture)));
}

TEST(EncodedImage, DrawsNothingUntilDecodedThenOnceForItsId) {
  TestWindow t(QSizeF(300, 200));
  const EncodedImage red{encoded(filled({20, 20}, Qt::red), "PNG"), "red-20"};
  t.set_root_render([&](Window&) {
    return boxed(div()
                     .flex()
                     .child(img(red, ObjectFit::ScaleDown).id("a").size(px(20)))
                     .child(img(red, ObjectFit::ScaleDown).id("b").size(px(20))));
  });
  QImage before = t.render_image();
  EXPECT_TRUE(extent_of(before, qRgb(255, 0, 0)).isNull());
  finish_decodes(t);
  // The wait also returns quietly when its turns run out, so this checks that the finished decode
  // really asked for a frame.
  EXPECT_TRUE(t.window().frame_requested());
  QImage after = t.render_image();
  // Two touching 20 × 20 pictures make one extent of 40 × 20.
  EXPECT_EQ(extent_of(after, qRgb(255, 0, 0)).size(), QSize(40, 20));
  // Each further frame looks the id up again, as does the second element within a frame; all must
  // find the existing entry.
  for (int i = 0; i < 5; ++i) t.render_image();
  EXPECT_EQ(t.window().image_cache().decode_count(), 1u);
}

TEST(EncodedImage, ADecodeThatLandsDamagesOnlyThePicture) {
  TestWindow t(QSizeF(300, 200));
  const EncodedImage red{encoded(filled({20, 20}, Qt::red), "PNG"), "red-damage"};
  t.set_root_render(
      [&](Window&) { return boxed(img(red, ObjectFit::ScaleDown).id("picture").size(px(20))); });
  t.draw();
  // Taking the first draw's damage here leaves only what the landed picture causes for the check
  // below.
  t.window().take_damage();
  finish_decodes(t);
  t.draw();
  EXPECT_EQ(t.window().take_damage(), QRegion(t.bounds("picture")->toAlignedRect()));
}

TEST(EncodedImage, UndecodableBytesShowTheFallbackInThePicturesBox) {
  TestWindow t(QSizeF(300, 200));
  const auto junk = std::make_shared<const std::vector<std::uint8_t>>(64, std::uint8_t{0x5a});
  const std::string huge = korvo_testing::declared_png(100000, 100000);
  const auto declared = std::make_shared<const std::vector<std::uint8_t>>(huge.begin(), huge.end());
  // The name doubles as the image id. Both cases share one window and so one cache, where a
  // repeated id would return the first failure without decoding the second bytes.
  for (const auto& [name, bytes] :
       {std::pair{"junk", junk}, std::pair{"100000 x 100000", declared}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(decode_image(*bytes).isNull());
    // The window keeps this closure beyond the loop's iteration, so it holds its own copies of the
    // name and the bytes pointer.
    t.set_root_render([&, bytes = bytes, name = std::string(name)](Window&) {
      return boxed(img(EncodedImage{bytes, name}, ObjectFit::Contain,
                       [] { return text("broken").id("fallback"); })
                       .id("picture")
                       .size_full());
    });
    t.draw();
    // A pending decode is not yet a failure, so the fallback must stay away until the result is
    // in.
    EXPECT_FALSE(t.text("fallback").has_value());
    finish_decodes(t);
    t.draw();
    // Stops the test here if the fallback is absent, because its bounds are dereferenced below.
    ASSERT_EQ(t.text("fallback"), "broken");
    EXPECT_EQ(t.bounds("picture"), t.bounds("box"));
    EXPECT_NEAR(t.bounds("fallback")->center().x(), t.bounds("box")->center().x(), 1);
    EXPECT_NEAR(t.bounds("fallback")->center().y(), t.bounds("box")->center().y(), 1);
  }
}

TEST(ImageFit, ScaleDownNeverEnlargesAndContainFillsTheBoxAtTheDrawingsProportions) {
  const std::string wide =
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
      "<rect width='100' height='50' fill='blue'/></svg>";
  const auto svg =
      rasterize_svg_long_side(std::vector<std::uint8_t>(wide.begin(), wide.end()), 2048);
  ASSERT_TRUE(svg.has_value());
  // Expected places follow from centring in the box: 20 × 20 keeps its size, at 50 + (200 - 20) /
  // 2 = 140 and 50 + (100 - 20) / 2 = 90. For 4000 × 3000 the height limits the scale to 100 /
  // 3000, giving a width of about 133.3 and a left edge near 83.3. The drawing is 2:1 like the
  // box, so it fills it.
  const struct {
    const char* name;
    QImage image;
    ObjectFit fit;
    QRgb colour;
    QRect drawn;  // inside the 200 × 100 box at (50, 50)
  } kCases[] = {
      {"small raster, scale down",
       filled({20, 20}, Qt::red),
       ObjectFit::ScaleDown,
       qRgb(255, 0, 0),
       {140, 90, 20, 20}},
      {"large raster, scale down",
       filled({4000, 3000}, Qt::red),
       ObjectFit::ScaleDown,
       qRgb(255, 0, 0),
       {84, 50, 133, 100}},
      {"svg raster, contain", svg->image, ObjectFit::Contain, qRgb(0, 0, 255), {50, 50, 200, 100}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestWindow t(QSizeF(300, 200));
    t.set_root_render([&](Window&) { return boxed(img(c.image, c.fit).size_full()); });
    QRect drawn = extent_of(t.render_image(), c.colour);
    // One pixel of tolerance covers fractional edges, whose blended pixels the extent leaves out.
    EXPECT_NEAR(drawn.x(), c.drawn.x(), 1);
    EXPECT_NEAR(drawn.y(), c.drawn.y(), 1);
    EXPECT_NEAR(drawn.width(), c.drawn.width(), 1);
    EXPECT_NEAR(drawn.height(), c.drawn.height(), 1);
  }
}

}  // namespace
}  // namespace korvo_ui
