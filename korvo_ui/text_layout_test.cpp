// korvo_ui/text_layout_test.cpp — the text shaping cache: steady frames shape nothing new.
#include "korvo_ui/text_layout.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>

namespace korvo_ui {
namespace {

// The render callback holds colour and label by reference, so assigning to them changes what the
// next draw() builds without setting a new root. The index appended to each row makes the twenty
// texts differ, so they cannot share one cache entry.
TEST(TextLayoutCache, SteadyFramesDoNotShapeAgain) {
  Hsla colour = rgb(0x000000);
  std::string label = "row label";
  TestWindow t(QSizeF(300, 300));
  t.set_root_render([&](Window&) {
    Element col = div().flex().flex_col();
    for (int i = 0; i < 20; ++i) {
      col.child(
          div().flex().child(text(label + " " + std::to_string(i)).text_color(colour).truncate()));
    }
    return col;
  });
  t.draw();
  auto after_first = t.window().text_cache().shape_count();
  // Without this, the equalities below would also hold for a window that never shaped any text.
  EXPECT_GT(after_first, 0u);
  t.draw();
  t.draw();
  EXPECT_EQ(t.window().text_cache().shape_count(), after_first);
  colour = rgb(0xff0000);  // the colour is the pen, not part of the shape
  t.draw();
  EXPECT_EQ(t.window().text_cache().shape_count(), after_first);
  // New text gives new cache keys, so the count has to move again; this shows that the earlier
  // equalities did not come from a counter that is stuck.
  label = "changed";
  t.draw();
  EXPECT_GT(t.window().text_cache().shape_count(), after_first);
}

TEST(TextLayoutCache, WidthsAndLineHeightsMatchFontMetrics) {
  TextLayoutCache cache;
  ResolvedTextStyle s;
  s.font_size = 16;
  s.line_height = 24;
  TextStyle bold_run;
  bold_run.font_weight = 700;
  std::vector<TextRun> runs{{"Hello", {}}, {" world", bold_run}};
  const ShapedText& t = cache.shape(runs, s, -1, 16);
  EXPECT_EQ(t.line_count, 1);
  EXPECT_FLOAT_EQ(t.height, 24);
  QFont regular = font_for(s);
  // font_for() takes a whole resolved style, so the weight the second run overrides is applied to
  // a copy of the base style to get that run's font.
  ResolvedTextStyle bold = s;
  bold.font_weight = 700;
  double want = QFontMetricsF(regular).horizontalAdvance("Hello") +
                QFontMetricsF(font_for(bold)).horizontalAdvance(" world");
  // The expected width is the sum of two advances, each measured in its run's own font. The pixel
  // of tolerance leaves room for rounding between metrics and shaping.
  EXPECT_NEAR(t.width, want, 1.0);
  EXPECT_EQ(t.shown, "Hello world");
}

TEST(TextLayoutCache, LineFeedsEndLinesOnlyInWrappingText) {
  TextLayoutCache cache;
  ResolvedTextStyle s;
  s.line_height = 20;
  std::vector<TextRun> runs{{"Review\n\nLook", {}}};
  // This reference stays good across the second shape() call: the text sits behind a shared_ptr in
  // the cache, and entries are dropped by end_frame(), which is not called here.
  const ShapedText& wrapped = cache.shape(runs, s, 300, 16);
  // The empty line between the two feeds counts like the others, so the height is 3 × 20 = 60.
  EXPECT_EQ(wrapped.line_count, 3);
  EXPECT_FLOAT_EQ(wrapped.height, 60);
  ResolvedTextStyle one_line = s;
  one_line.white_space = WhiteSpace::Nowrap;
  const ShapedText& flat = cache.shape(runs, one_line, 300, 16);
  EXPECT_EQ(flat.line_count, 1);
  // Each feed turns into one space, hence two in a row. Replacing one byte by one byte keeps
  // offsets into the shown text equal to offsets into the source.
  EXPECT_EQ(flat.shown, "Review  Look");
}

// A line is its line height tall whatever glyphs it holds, and its baseline sits where the
// text's own fonts put it: "✓", which Cousine lacks, is drawn from a taller fallback font that
// must move neither. A run in a font of its own does count.
TEST(TextLayoutCache, AFallbackGlyphNeitherGrowsItsLineNorMovesItsBaseline) {
  TextLayoutCache cache;
  ResolvedTextStyle s;
  s.font_family = "Cousine";
  s.font_size = 14;
  s.line_height = 20;
  const ShapedText& plain = cache.shape({{"done\nnext", {}}}, s, 300, 16);
  const ShapedText& ticked = cache.shape({{"\u2713 done\nnext", {}}}, s, 300, 16);
  ASSERT_EQ(ticked.line_count, 2);
  // A precondition for the rest: if the tick's font reached no higher than the base font, the
  // checks below would pass without exercising a fallback at all.
  ASSERT_GT(ticked.layout->lineAt(0).ascent(), QFontMetricsF(font_for(s)).ascent() + 0.5)
      << "the tick comes from a font that reaches higher than Cousine";
  EXPECT_FLOAT_EQ(ticked.height, 40);
  EXPECT_FLOAT_EQ(ticked.first_baseline, plain.first_baseline);
  const auto baseline = [](const ShapedText& t, int line) {
    // A taller ascent moves the baseline down unless the line's y moves up by as much, so the sum
    // is compared and neither part alone.
    return t.layout->lineAt(line).y() + t.layout->lineAt(line).ascent();
  };
  EXPECT_NEAR(baseline(ticked, 1) - baseline(ticked, 0), 20, 0.01);

  TextStyle larger;
  larger.font_size = px(20);
  const ShapedText& mixed = cache.shape({{"done ", {}}, {"next", larger}}, s, 300, 16);
  // Only the baseline may react to the larger run; the height stays one line of 20, set by the
  // base style.
  EXPECT_FLOAT_EQ(mixed.height, 20);
  EXPECT_GT(mixed.first_baseline, plain.first_baseline + 0.5) << "the larger run's own font";
}

TEST(TextLayoutCache, LineClampEndsTheLastLineInAnEllipsis) {
  TextLayoutCache cache;
  ResolvedTextStyle s;
  s.line_clamp = 2;
  s.text_overflow = TextOverflow::Ellipsis;
  std::vector<TextRun> runs{{"one two three four five six seven eight nine ten", {}}};
  QFontMetricsF fm(font_for(s));
  // Wide enough for three of the ten words, so two lines cannot hold them all and the clamp has to
  // cut text.
  float width = static_cast<float>(fm.horizontalAdvance("one two three"));
  const ShapedText& t = cache.shape(runs, s, width, 16);
  EXPECT_EQ(t.line_count, 2);
  EXPECT_TRUE(t.elided);
  EXPECT_TRUE(t.shown.ends_with("\u2026"));
}

// A cached text paints its stored glyph runs; they must give exactly the pixels QTextLayout::draw
// gives for the same layout, at fractional origins, under device scales, in every alignment and
// with coloured runs (decorated text is drawn by the layout itself and is checked the same way).
TEST(ShapedText, ARunsBackgroundFillsItsBoxOnEachLineItCovers) {
  TextStyle marked;
  marked.background = rgb(0xff0000);
  ResolvedTextStyle s;
  s.font_size = 13;
  s.line_height = 20;
  TextLayoutCache cache;
  const ShapedText& one = cache.shape({{"plain ", {}}, {"marked", marked}}, s, -1, 16);
  ASSERT_EQ(one.backdrops.size(), 1u);
  const QRectF box = one.backdrops[0].rect;
  EXPECT_NEAR(box.left(), QFontMetricsF(one.layout->font()).horizontalAdvance("plain "), 1.0);
  // The box is as tall as the line height, not the 13 px font, which leaves a strip above the
  // letters where the pixel checks below can sample pure background.
  EXPECT_EQ(box.height(), 20);
  EXPECT_NE(cache.shape({{"plain ", {}}, {"marked", {}}}, s, -1, 16).key_hash, one.key_hash)
      << "the background is part of what is shaped";

  QImage im(QSize(200, 40), QImage::Format_ARGB32_Premultiplied);
  im.fill(Qt::white);
  {
    QPainter p(&im);
    one.paint(p, QPointF(0, 0), 200, TextAlign::Left, 1);
  }
  EXPECT_EQ(im.pixelColor(box.center().x(), 1), QColor(Qt::red)) << "above the glyphs";
  EXPECT_EQ(im.pixelColor(box.left() - 3, 1), QColor(Qt::white)) << "the plain run has none";

  const ShapedText& wrapped =
      cache.shape({{"a ", {}}, {"long marked words wrapping", marked}}, s, 80, 16);
  ASSERT_GT(wrapped.line_count, 1);
  // The marked run begins on the first line, after "a ", and runs to the end, so it touches every
  // line and owes one box to each.
  EXPECT_EQ(wrapped.backdrops.size(), static_cast<std::size_t>(wrapped.line_count));
  EXPECT_EQ(wrapped.backdrops[1].rect.top(), 20);
}

TEST(ShapedText, GlyphRunsPaintThePixelsOfTheLayout) {
  TextStyle red;
  red.color = rgb(0xff0000);
  TextStyle decorated;
  decorated.underline = true;
  struct Case {
    const char* name;
    std::vector<TextRun> runs;
    TextAlign align;
    float width;  // wrap width, < 0 for one line
  };
  const Case cases[] = {
      {"plain", {{"Session 12 \u00b7 agent output", {}}}, TextAlign::Left, -1},
      {"coloured run inside", {{"one ", {}}, {"red", red}, {" three", {}}}, TextAlign::Left, -1},
      {"wrapped and centred", {{"centred text that wraps onto lines", {}}}, TextAlign::Center, 90},
      {"right aligned", {{"right", {}}}, TextAlign::Right, 120},
      {"underlined run", {{"plain ", {}}, {"underlined", decorated}}, TextAlign::Left, -1},
  };
  for (const Case& c : cases) {
    for (double dpr : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(dpr));
      // A fresh cache for each case and scale, so no result depends on a text shaped earlier.
      TextLayoutCache cache;
      ResolvedTextStyle s;
      s.font_size = 13;
      if (c.width < 0) s.white_space = WhiteSpace::Nowrap;
      const ShapedText& t = cache.shape(c.runs, s, c.width, 16);
      // The unwrapped cases are all left aligned, where the box width has no effect; 150 is just a
      // width to pass on.
      float box = c.width < 0 ? 150 : c.width;
      QPointF origin(3.37, 2.71);
      auto canvas = [&] {
        // The canvas is 160 × 60 in logical pixels, so at 1.5 it holds 240 × 90 device pixels; the
        // ratio set next lets both painters use the same logical coordinates.
        QImage im((QSizeF(160, 60) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        im.setDevicePixelRatio(dpr);
        im.fill(Qt::white);
        return im;
      };
      QImage got = canvas(), want = canvas();
      {
        // The block ends the painter before the image is compared.
        QPainter p(&got);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::black);
        t.paint(p, origin, box, c.align, 1.0f);
      }
      {
        QPainter p(&want);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::black);
        float factor = c.align == TextAlign::Center ? 0.5f : c.align == TextAlign::Right ? 1 : 0;
        for (int i = 0; i < t.layout->lineCount(); ++i) {
          QTextLine line = t.layout->lineAt(i);
          // The same y offset of 0 serves each line because draw() adds the line's own position
          // within the layout. Only the alignment shift is worked out here: a 30 px line right
          // aligned in 120 moves by 90.
          line.draw(&p, origin + QPointF((box - line.naturalTextWidth()) * factor, 0));
        }
      }
      EXPECT_EQ(got, want);
      // Something was drawn at all: a test of two blank images would prove nothing.
      EXPECT_NE(got, canvas());
    }
  }
}

}  // namespace
}  // namespace korvo_ui
