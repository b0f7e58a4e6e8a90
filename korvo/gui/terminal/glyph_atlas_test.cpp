// Tests of the glyph atlas: its glyphs are the coverage Qt draws for the same pen, each is
// rasterised once per style and offset, and the atlas keeps to its byte bound by giving up its
// least recently used glyphs.
#include "korvo/gui/terminal/glyph_atlas.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

namespace korvo::gui::terminal {
namespace {

const GridFont& font13() {
  static const GridFont font("DejaVu Sans Mono", 13, 17);
  return font;
}

// The atlas glyph laid out on an image like the one Qt draws on.
QImage alpha_of(const GlyphAtlas::Glyph& g, QSize size, double dpr) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(dpr);
  out.fill(Qt::transparent);
  for (int y = 0; y < g.rect.height(); ++y) {
    for (int x = 0; x < g.rect.width(); ++x) {
      out.setPixel(g.rect.left() + x, g.rect.top() + y, g.pixels[y * g.stride + x]);
    }
  }
  return out;
}

TEST(GlyphAtlas, GlyphsAreWhatQtDrawsForTheSamePen) {
  for (double dpr : {1.0, 1.5, 2.0}) {
    GlyphAtlas atlas(font13(), dpr);
    GlyphDrawer qt;
    const QSize size(80, 80);
    for (int style : {0, 1, 2, 3}) {
      // Clear of the 1/64 steps, where the image's own rounding might land on either side.
      for (double x : {20.001, 20.1, 20.26, 20.501, 20.74, 20.99, 21.3}) {
        for (double y : {30.001, 30.49, 30.51, 30.8}) {
          SCOPED_TRACE(QString("dpr %1 style %2 pen %3, %4").arg(dpr).arg(style).arg(x).arg(y)
                           .toStdString());
          const auto g = atlas.glyph(style, 'g', QPointF(x, y));
          ASSERT_TRUE(g);
          const GridFont::Style& from = font13().style_at(style);
          const QImage& theirs = qt.draw(from.raw, from.ascii['g' - 0x20], dpr, size, QPointF(x, y));
          const QImage ours = alpha_of(*g, size, dpr);
          EXPECT_EQ(ours, theirs) << korvo_ui::first_different_pixel(ours, theirs);
        }
      }
    }
  }
}

TEST(GlyphAtlas, RasterisesAGlyphOncePerStyleAndOffset) {
  GlyphAtlas atlas(font13(), 2);
  const auto a = atlas.glyph(0, 'a', QPointF(10, 20));
  ASSERT_TRUE(a);
  const QRect at = a->rect;
  // Whole pixels further: the same glyph, moved.
  const auto moved = atlas.glyph(0, 'a', QPointF(17, 23));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->rect, at.translated(7, 3));
  EXPECT_EQ(atlas.rasterised(), 1u);
  EXPECT_TRUE(atlas.glyph(1, 'a', QPointF(10, 20)));  // bold is a glyph of its own
  EXPECT_EQ(atlas.rasterised(), 2u);
  EXPECT_EQ(atlas.size(), 2u);
}

TEST(GlyphAtlas, HoldsNoSpaceNorAnythingPastAscii) {
  GlyphAtlas atlas(font13(), 1);
  EXPECT_FALSE(atlas.glyph(0, ' ', QPointF(10, 20)));
  EXPECT_FALSE(atlas.glyph(0, '\x7F', QPointF(10, 20)));
  EXPECT_FALSE(atlas.glyph(0, '\xC3', QPointF(10, 20)));
  EXPECT_FALSE(atlas.glyph(4, 'a', QPointF(10, 20)));
  EXPECT_EQ(atlas.size(), 0u);
}

TEST(GlyphAtlas, KeepsToItsBoundByDroppingTheLeastRecentlyUsed) {
  GlyphAtlas atlas(font13(), 1, 64 * 1024);
  const QPointF pen(10, 20);
  for (char c = '!'; c <= '~'; ++c) {
    ASSERT_TRUE(atlas.glyph(0, c, pen));
    ASSERT_TRUE(atlas.glyph(0, '!', pen));  // in use all along
    ASSERT_LE(atlas.bytes(), atlas.max_bytes());
  }
  ASSERT_LT(atlas.size(), std::size_t{'~' - '!' + 1});  // full before the end: it evicted
  const auto drawn = atlas.rasterised();
  EXPECT_TRUE(atlas.glyph(0, '!', pen));
  EXPECT_EQ(atlas.rasterised(), drawn);  // the glyph in use stayed
  EXPECT_TRUE(atlas.glyph(0, '"', pen));
  EXPECT_EQ(atlas.rasterised(), drawn + 1);  // the one not used since the start went
}

TEST(GlyphAtlas, ServesOneFontSizeAndPixelRatio) {
  const GlyphAtlas atlas(font13(), 2);
  EXPECT_TRUE(atlas.made_for(font13(), 2));
  EXPECT_FALSE(atlas.made_for(font13(), 1));
  EXPECT_FALSE(atlas.made_for(GridFont("DejaVu Sans Mono", 14, 17), 2));
  EXPECT_FALSE(atlas.made_for(GridFont("DejaVu Serif", 13, 17), 2));
  EXPECT_TRUE(atlas.made_for(GridFont("DejaVu Sans Mono", 13, 20), 2));  // a taller line: same glyphs
}

}  // namespace
}  // namespace korvo::gui::terminal
