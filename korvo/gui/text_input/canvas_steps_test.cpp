// korvo/gui/text_input/canvas_steps_test.cpp — the gutter's paint step (bars, chevrons and line
// numbers where the gutter's width puts them, skipped outside the visible range), the text
// area's find marks, and the span record of Markdown views (one entry per drawn text, in drawing
// order, with its bounds).
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/text_input/gutter_paint.h"
#include "korvo/gui/text_input/md_span_record.h"
#include "korvo/gui/text_input/text_paint.h"
#include "korvo/gui/text_input/text_render.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::text_input {
namespace {

int alpha_at(const QImage& im, int x, int y) { return qAlpha(im.pixel(x, y)); }

// The image starts transparent, so any alpha above 0 means something was painted there. The gutter
// spans x 100 to 140, away from the image's edge, which shows that positions follow its bounds.
QImage gutter_image(const GutterData& data, std::optional<QRectF> clip = std::nullopt) {
  QImage im(200, 120, QImage::Format_ARGB32_Premultiplied);
  im.fill(Qt::transparent);
  QPainter p(&im);
  // The clip has to be set before the paint step runs, as it stands for the visible part of the
  // gutter.
  if (clip) p.setClipRect(*clip);
  text_input_gutter_paint(p, QRectF(100, 0, 40, 120), data);
  p.end();
  return im;
}

// With a line height of 10, line n covers y 10n to 10n + 10, so the tests can read a line number
// off a y coordinate. The colours are opaque.
GutterData sample() {
  GutterData d;
  d.line_height = 10;
  d.gutter_width = 40;
  d.bar_color = korvo_ui::hsla(0, 0, 1, 1);
  d.chevron_color = style::Rgba{1, 1, 1, 1};
  d.current_color = korvo_ui::hsla(0, 0, 1, 1);
  return d;
}

TEST(GutterPaint, BarsAndChevronsSitWhereTheWidthPutsThem) {
  GutterData d = sample();
  d.changes = {{2, 4}};
  d.folds = {8};
  const QImage im = gutter_image(d);
  // The bar: x 131.5 to 134.5, lines 2 to 4.
  EXPECT_GT(alpha_at(im, 132, 25), 0);
  EXPECT_GT(alpha_at(im, 133, 35), 0);
  EXPECT_EQ(alpha_at(im, 130, 25), 0);
  EXPECT_EQ(alpha_at(im, 135, 25), 0);
  EXPECT_EQ(alpha_at(im, 132, 45), 0);
  // The chevron at line 8 (y 80): from x 131.5 to its tip at 136.5.
  EXPECT_GT(alpha_at(im, 133, 80), 0);
  EXPECT_EQ(alpha_at(im, 138, 80), 0);
}

TEST(GutterPaint, SkipsWhatIsOutOfViewAndEmptyBands) {
  GutterData d = sample();
  d.current_line = std::pair<std::uint32_t, std::uint32_t>{3, 3};  // first == end: no band
  d.changes = {{9, 11}};
  const QImage clipped = gutter_image(d, QRectF(0, 0, 200, 50));
  // x 102 is near the gutter's left side, clear of the change bars, so only a current-line band
  // could colour it.
  for (int y = 0; y < 120; ++y) EXPECT_EQ(alpha_at(clipped, 102, y), 0) << y;
  EXPECT_EQ(alpha_at(clipped, 132, 95), 0);

  // One line, y 10 to 20, painted this time without a clip: y 15 has colour and y 25 has none.
  d.current_line = std::pair<std::uint32_t, std::uint32_t>{1, 2};
  const QImage band = gutter_image(d);
  EXPECT_GT(alpha_at(band, 102, 15), 0);
  EXPECT_EQ(alpha_at(band, 102, 25), 0);
}

TEST(TextPaint, FindMarksAreRoundedBars) {
  const std::string text = "hello world";
  // Bytes 6 to 11, end excluded, are the word "world".
  const ByteRange mark{6, 11};
  RenderInput in;
  in.text = text;
  in.font.family = "DejaVu Sans";
  in.font.size = 14;
  in.font.line_height = 20;
  in.theme = style::default_theme();
  in.multi_line = true;
  // The span only refers to `mark`, which therefore has to outlive the render call.
  in.find_marks = std::span(&mark, 1);
  LayoutRecord layout;
  TextPaintSnapshot snap = render_text(in, layout);
  // Hue 0 at full saturation and half lightness is pure red, the colour the pixel check expects.
  // It is set on the snapshot after rendering and before painting.
  snap.highlight_color = korvo_ui::hsla(0, 1, 0.5f, 1);
  ASSERT_EQ(layout.lines.size(), 1u);
  // The position is cut to a whole pixel, so the checks for inside and outside keep a few pixels'
  // distance from the edge.
  const int left = static_cast<int>(x_at_index(layout.lines[0], 6));

  QImage im(200, 40, QImage::Format_ARGB32_Premultiplied);
  im.fill(Qt::transparent);
  QPainter p(&im);
  text_input_text_paint(p, QRectF(0, 0, 200, 40), snap, layout.lines);
  p.end();
  EXPECT_EQ(im.pixelColor(left + 4, 1), QColor(255, 0, 0)) << "the bar's top edge";
  EXPECT_LT(alpha_at(im, left, 0), 255) << "its corner is rounded";
  EXPECT_EQ(alpha_at(im, left - 3, 1), 0) << "nothing before the mark";
}

TEST(MdSpanRecord, RegistersEachDrawnTextWithItsBounds) {
  korvo_ui::TestWindow t(QSizeF(300, 200));
  auto registry = std::make_shared<SpanRegistry>();
  t.set_root_render([registry](korvo_ui::Window&) {
    // The registry outlives each render, so it is emptied first; otherwise a second render would
    // add its spans to the old ones.
    registry->clear_spans();
    auto root = korvo_ui::div().size_full().flex().flex_col();
    // Each wrapper has its own width (100, 110, 120) and each record its own block and base (0, 4,
    // 8), so a mixed-up entry shows.
    for (std::uint64_t i = 0; i < 3; ++i) {
      root.child(korvo_ui::div()
                     .id("span-" + std::to_string(i))
                     .relative()
                     .h(korvo_ui::px(20))
                     .w(korvo_ui::px(100 + 10.0f * static_cast<float>(i)))
                     .child(korvo_ui::text("text"))
                     .child(md_span_record(registry, nullptr, BlockKey{i, 0}, 4 * i)));
    }
    return root;
  });
  t.draw();
  // The spans are read only after a draw, and a wrong count stops the test before the loop indexes
  // past the end.
  ASSERT_EQ(registry->spans().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const MdSpan& span = registry->spans()[i];
    // The wrapper's bounds are looked up by id and serve as the expected values, so the test does
    // not depend on where the layout puts the rows.
    const auto wrapper = t.bounds("span-" + std::to_string(i));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(span.block.first, i);
    EXPECT_EQ(span.base, 4 * i);
    EXPECT_DOUBLE_EQ(span.bounds.y, wrapper->y());
    EXPECT_DOUBLE_EQ(span.bounds.width, wrapper->width());
  }
}

}  // namespace
}  // namespace korvo::gui::text_input
