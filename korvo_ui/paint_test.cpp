// korvo_ui/paint_test.cpp — pixels of views rendered to a QImage on the offscreen platform.
#include "korvo_ui/paint.h"

#include "korvo_ui/harness.h"
#include "korvo_ui/scaled_images.h"
#include "korvo_ui/svg.h"
#include "korvo_ui/text_layout.h"

#include <gtest/gtest.h>
#include <QtGui/QPainter>

#include <algorithm>
#include <numbers>
#include <optional>
#include <string>

namespace korvo_ui {
namespace {

// Renders small element trees through a TestWindow and checks the image that comes back. Each
// Paint test installs a root closure, calls render_image, then samples single pixels, compares the
// whole image with one painted by hand, or reads a cache counter after further renders. Bounds are
// looked up by element id once a frame has been rendered. Sample points are in logical
// coordinates: pixel scales them by the image's device pixel ratio, truncates to a whole pixel and
// forces alpha to 255 so that the result compares equal to a qRgb value. The Svg test calls the
// rasteriser directly, without a window.
QRgb pixel(const QImage& im, double x, double y) {
  double dpr = im.devicePixelRatio();
  return im.pixel(static_cast<int>(x * dpr), static_cast<int>(y * dpr)) | 0xff000000u;
}

TEST(Paint, BackgroundRoundedCornerAndBorderHaveTheirColours) {
  for (double dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    TestWindow t(QSizeF(200, 150));
    t.set_root_render([](Window&) {
      return div()
          .size_full()
          .bg(rgb(0xff0000))
          .p(px(10))
          .child(div()
                     .id("card")
                     .w(px(100))
                     .h(px(100))
                     .rounded(px(20))
                     .bg(rgb(0x0000ff))
                     .border(4)
                     .border_color(rgb(0x00ff00)));
    });
    QImage im = t.render_image(dpr);
    // The padding puts the card at 10 to 110 on both axes, with its border on the outer 4 pixels.
    // The point (11, 11) is inside that square but about 27 from the corner's centre at (30, 30),
    // beyond the radius of 20, so the window background shows there.
    EXPECT_EQ(pixel(im, 150, 140), qRgb(255, 0, 0));  // window background
    EXPECT_EQ(pixel(im, 11, 11), qRgb(255, 0, 0));    // outside the rounded corner
    EXPECT_EQ(pixel(im, 60, 11), qRgb(0, 255, 0));    // top border
    EXPECT_EQ(pixel(im, 11, 60), qRgb(0, 255, 0));    // left border
    EXPECT_EQ(pixel(im, 60, 60), qRgb(0, 0, 255));    // inside
  }
}

// Shapes take cheaper routes (fills without antialiasing on whole pixels, drawRoundedRect for one
// radius); each must paint exactly the pixels of the antialiased fill it replaces (fillRect for a
// plain rectangle, the outline path for rounded ones), on and off the pixel grid.
TEST(Paint, ShapeFastPathsPaintThePixelsOfThePathFill) {
  struct Case {
    const char* name;
    float offset, w, h;
    Corners radii;
    double dpr;
  };
  // Offset, size and scale together decide whether edges fall on device pixels: 4.5, 30.5 and 12.5
  // at scale 2 become 9, 61 and 25, all whole, while 4.3 at scale 1.5 becomes 6.45.
  const Case cases[] = {
      {"plain rect on whole pixels", 4, 30, 12, {}, 1.0},
      {"plain rect off the grid", 4.3f, 30.4f, 12.6f, {}, 1.0},
      {"half pixels made whole by the scale", 4.5f, 30.5f, 12.5f, {}, 2.0},
      {"plain rect off the scaled grid", 4.3f, 30.4f, 12.6f, {}, 1.5},
      {"one radius", 4, 30, 12, {3, 3, 3, 3}, 1.0},
      {"one radius off the grid", 4.6f, 30.2f, 12.7f, {5, 5, 5, 5}, 2.0},
      {"a pill", 4, 40, 10, {99, 99, 99, 99}, 1.0},
      {"per-corner radii", 4.25f, 30, 12, {0, 6, 2, 0}, 2.0},
  };
  // Translucent, so a pixel filled twice, or covered a little differently at an edge, changes the
  // result; an opaque colour would hide a double fill.
  const Hsla colour = rgba(0x3366ccd0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow t(QSizeF(60, 30));
    t.set_root_render([&](Window&) {
      return div()
          .size_full()
          .p(px(c.offset))
          .child(div().id("shape").w(px(c.w)).h(px(c.h)).rounded_corners(c.radii).bg(colour));
    });
    QImage got = t.render_image(c.dpr, Qt::white);
    auto b = t.bounds("shape");
    ASSERT_TRUE(b);

    // The reference takes its size and format from the rendered image, so that only the painting
    // can make the two differ. Its device pixel ratio lets the painter below work in the same
    // logical coordinates as the bounds.
    QImage want(got.size(), got.format());
    want.setDevicePixelRatio(c.dpr);
    want.fill(Qt::white);
    QPainter p(&want);
    p.setRenderHint(QPainter::Antialiasing);
    // Radii are capped at half the shorter side before the path is built: the 40 by 10 pill asks
    // for 99 and gets 5.
    float limit = static_cast<float>(std::min(b->width(), b->height()) / 2);
    Corners r{std::min(c.radii.top_left, limit), std::min(c.radii.top_right, limit),
              std::min(c.radii.bottom_right, limit), std::min(c.radii.bottom_left, limit)};
    if (r.any())
      p.fillPath(rounded_path(*b, r), colour.to_qcolor());
    else
      p.fillRect(*b, QBrush(colour.to_qcolor()));
    // The painter has to finish with the image before the comparison reads it.
    p.end();
    EXPECT_EQ(got, want);
  }
}

TEST(Paint, OpacityBlendsAndOverflowHiddenClips) {
  TestWindow t(QSizeF(100, 100));
  t.set_root_render([](Window&) {
    return div()
        .size_full()
        .bg(rgb(0x000000))
        .child(div().w(px(50)).h(px(50)).overflow_hidden().child(
            div().w(px(100)).h(px(100)).bg(rgb(0xffffff)).opacity(0.5f)));
  });
  QImage im = t.render_image();
  // Half of white over black is about 128, with room for rounding. The point (75, 75) lies inside
  // the 100 pixel child but outside its 50 pixel parent, so it stays black only if the parent
  // clips.
  EXPECT_NEAR(qRed(pixel(im, 25, 25)), 128, 2);
  EXPECT_EQ(pixel(im, 75, 75), qRgb(0, 0, 0));
}

TEST(Paint, TextUsesTheTextColour) {
  TestWindow t(QSizeF(100, 40));
  t.set_root_render([](Window&) {
    return div()
        .size_full()
        .bg(rgb(0xffffff))
        .child(div().id("t").text_color(rgb(0xff0000)).text_size(px(30)).child("\u2588\u2588"));
  });
  QImage im = t.render_image();
  auto b = t.bounds("t");
  ASSERT_TRUE(b);
  // A full block glyph covers the middle of its line.
  QRgb c = pixel(im, 8, b->center().y());
  EXPECT_GT(qRed(c), 200);
  // The white background has full red as well, so it is the low green that shows a glyph was
  // painted here.
  EXPECT_LT(qGreen(c), 60);
}

TEST(Paint, CanvasPrepaintDataReachesPaint) {
  TestWindow t(QSizeF(100, 100));
  QRectF seen;
  t.set_root_render([&](Window&) {
    return div().size_full().child(div().id("c").w(px(40)).h(px(40)).child(
        canvas(
            [&](QRectF b, Window&) {
              // The first closure receives the bounds and its return value is handed to the second
              // as `c`. The green pixel therefore checks that hand-over, and `seen` checks that
              // the canvas fills its 40 pixel parent.
              seen = b;
              return QColor(Qt::green);
            },
            [](QRectF b, QColor& c, QPainter& p, Window&) { p.fillRect(b, c); })
            .size_full()));
  });
  QImage im = t.render_image();
  EXPECT_EQ(seen, QRectF(0, 0, 40, 40));
  EXPECT_EQ(pixel(im, 20, 20), qRgb(0, 255, 0));
}

TEST(Paint, SvgIsRasterisedTintedAndCached) {
  auto doc = std::make_shared<std::vector<std::uint8_t>>();
  std::string s =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
      "<rect width='10' height='10' fill='black'/></svg>";
  doc->assign(s.begin(), s.end());
  TestWindow t(QSizeF(50, 50));
  t.set_root_render([&](Window&) {
    return div().size_full().child(svg_from_bytes(doc, rgb(0x00ff00)).w(px(20)).h(px(20)));
  });
  QImage im = t.render_image();
  EXPECT_EQ(pixel(im, 10, 10), qRgb(0, 255, 0));
  // A second frame with the same document, size and tint must not rasterise again, so the count
  // stays at 1.
  t.render_image();
  EXPECT_EQ(t.window().svg_cache().raster_count(), 1u);
}

TEST(Paint, APictureShownSmallerIsShrunkOnceAndKept) {
  // Captured by reference, so every frame passes the same image and its cache key does not change.
  // The drawn size of 300 by 75 is a tenth of it on each side.
  QImage big(3000, 750, QImage::Format_ARGB32_Premultiplied);
  big.fill(qRgb(255, 0, 0));
  TestWindow t(QSizeF(400, 200));
  t.set_root_render([&](Window&) {
    return div().size_full().child(img(big, ObjectFit::Fill).w(px(300)).h(px(75)));
  });
  QImage first = t.render_image();
  EXPECT_EQ(pixel(first, 150, 37), qRgb(255, 0, 0));
  t.render_image();
  t.render_image();
  EXPECT_EQ(t.window().scaled_images().scale_count(), 1u);
}

TEST(Paint, SvgTintedWithTextTakesTheInheritedTextColour) {
  auto doc = std::make_shared<std::vector<std::uint8_t>>();
  std::string s =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
      "<rect width='10' height='10' fill='currentColor'/></svg>";
  doc->assign(s.begin(), s.end());
  TestWindow t(QSizeF(50, 50));
  t.set_root_render([&](Window&) {
    Element icon = svg_from_bytes(doc);
    // The flag is set on the content directly, and no colour is given to the icon; the red can
    // come only from the root's text colour.
    std::get<SvgContent>(icon.content()).tint_with_text = true;
    return div().size_full().text_color(rgb(0xff0000)).child(std::move(icon).w(px(20)).h(px(20)));
  });
  EXPECT_EQ(pixel(t.render_image(), 10, 10), qRgb(255, 0, 0));
}

TEST(Paint, SvgRotationTurnsTheImageClockwiseAboutItsCentre) {
  // A black bar over the top half of the view box: turned a quarter clockwise it covers the right
  // half; unturned it stays on top. Layout does not move.
  auto doc = std::make_shared<std::vector<std::uint8_t>>();
  std::string s =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
      "<rect width='10' height='5' fill='black'/></svg>";
  doc->assign(s.begin(), s.end());
  // Points are in window coordinates, with the 20 pixel icon at the origin. Unturned, the bar
  // covers y from 0 to 10, so (10, 4) is black and (10, 16) white; after the quarter turn it
  // covers x from 10 to 20, so (16, 10) is black and (4, 10) white.
  const struct {
    float rotation;
    QPointF painted, clear;
  } kCases[] = {{0, {10, 4}, {10, 16}}, {std::numbers::pi_v<float> / 2, {16, 10}, {4, 10}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rotation);
    TestWindow t(QSizeF(40, 40));
    t.set_root_render([&](Window&) {
      return div()
          .size_full()
          .bg(rgb(0xffffff))
          .child(svg_from_bytes(doc).id("icon").w(px(20)).h(px(20)).with_rotation(c.rotation));
    });
    QImage im = t.render_image();
    EXPECT_EQ(t.bounds("icon"), QRectF(0, 0, 20, 20));
    EXPECT_EQ(pixel(im, c.painted.x(), c.painted.y()), qRgb(0, 0, 0));
    EXPECT_EQ(pixel(im, c.clear.x(), c.clear.y()), qRgb(255, 255, 255));
  }
}

TEST(Paint, TextRunAlphaScaleFadesTheInheritedColourPerRun) {
  // Three full blocks in red on white: the second run at half alpha, the third invisible, the
  // first as the element draws it. A run with a colour of its own is scaled too.
  const struct {
    std::optional<Hsla> own;
    QRgb full;
  } kCases[] = {{std::nullopt, qRgb(255, 0, 0)}, {rgb(0x0000ff), qRgb(0, 0, 255)}};
  for (const auto& c : kCases) {
    TestWindow t(QSizeF(200, 40));
    t.set_root_render([&](Window&) {
      TextStyle half, gone;
      half.alpha_scale = 0.5f;
      gone.alpha_scale = 0.0f;
      // With no colour of its own a run falls back to the element's red, so one tree serves both
      // cases.
      half.color = gone.color = c.own;
      TextStyle plain;
      plain.color = c.own;
      return div()
          .size_full()
          .flex()
          .items_start()
          .bg(rgb(0xffffff))
          .child(styled_text({{"\u2588", plain}, {"\u2588", half}, {"\u2588", gone}})
                     .id("t")
                     .text_color(rgb(0xff0000))
                     .text_size(px(30)));
    });
    QImage im = t.render_image();
    auto b = t.bounds("t");
    ASSERT_TRUE(b);
    // The three runs hold the same glyph and so have equal widths; 0.5, 1.5 and 2.5 thirds are the
    // middles of the blocks, away from their edges.
    const double third = b->width() / 3, y = b->center().y();
    EXPECT_EQ(pixel(im, third * 0.5, y), c.full);
    QRgb halfway = pixel(im, third * 1.5, y);
    // Green is 0 in both red and blue and 255 in white, so this one channel measures the fade in
    // either case.
    EXPECT_NEAR(qGreen(halfway), 128, 3);  // white under a half-transparent colour
    EXPECT_EQ(pixel(im, third * 2.5, y), qRgb(255, 255, 255));
    const auto shaped = t.window().text_cache().shape_count();
    t.render_image();
    EXPECT_EQ(t.window().text_cache().shape_count(), shaped);  // steady frames reuse the shape
  }
}

TEST(Svg, HostileDocumentsGiveNullImages) {
  std::string bad = "<svg";
  std::vector<std::uint8_t> b(bad.begin(), bad.end());
  EXPECT_TRUE(rasterize_svg(b, QSize(10, 10)).isNull());
  // Well formed, unlike the truncated text above, to exercise the size checks: one side a pixel
  // over the limit, then a width of zero.
  std::string ok = "<svg xmlns='http://www.w3.org/2000/svg'/>";
  std::vector<std::uint8_t> o(ok.begin(), ok.end());
  EXPECT_TRUE(rasterize_svg(o, QSize(kMaxSvgSide + 1, 10)).isNull());
  EXPECT_TRUE(rasterize_svg(o, QSize(0, 10)).isNull());
}

}  // namespace
}  // namespace korvo_ui
