// korvo_ui/text_layout_test.cpp — the text shaping cache: steady frames shape nothing new.
#include "korvo_ui/text_layout.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetricsF>

#include <string>

namespace korvo_ui {
namespace {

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
  EXPECT_GT(after_first, 0u);
  t.draw();
  t.draw();
  EXPECT_EQ(t.window().text_cache().shape_count(), after_first);
  colour = rgb(0xff0000);  // the colour is the pen, not part of the shape
  t.draw();
  EXPECT_EQ(t.window().text_cache().shape_count(), after_first);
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
  ResolvedTextStyle bold = s;
  bold.font_weight = 700;
  double want = QFontMetricsF(regular).horizontalAdvance("Hello") +
                QFontMetricsF(font_for(bold)).horizontalAdvance(" world");
  EXPECT_NEAR(t.width, want, 1.0);
  EXPECT_EQ(t.shown, "Hello world");
}

TEST(TextLayoutCache, LineClampEndsTheLastLineInAnEllipsis) {
  TextLayoutCache cache;
  ResolvedTextStyle s;
  s.line_clamp = 2;
  s.text_overflow = TextOverflow::Ellipsis;
  std::vector<TextRun> runs{{"one two three four five six seven eight nine ten", {}}};
  QFontMetricsF fm(font_for(s));
  float width = static_cast<float>(fm.horizontalAdvance("one two three"));
  const ShapedText& t = cache.shape(runs, s, width, 16);
  EXPECT_EQ(t.line_count, 2);
  EXPECT_TRUE(t.elided);
  EXPECT_TRUE(t.shown.ends_with("\u2026"));
}

}  // namespace
}  // namespace korvo_ui
