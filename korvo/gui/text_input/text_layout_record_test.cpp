#include "korvo/gui/text_input/text_layout_record.h"

#include "korvo/gui/text_input/text_shaping.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetricsF>

namespace korvo::gui::text_input {
namespace {

// Three visual lines "ab", "cd", "" with 10 px glyphs, as the text "ab\ncd\n" lays out.
LayoutRecord three_lines() {
  LayoutRecord r;
  r.lines.push_back({{{0, 0}, {10, 1}}, 2, 20, 0, nullptr});
  r.lines.push_back({{{0, 0}, {10, 1}}, 2, 20, 3, nullptr});
  r.lines.push_back({{}, 0, 0, 6, nullptr});
  r.origin = QPointF(100, 50);
  r.line_height = 20;
  return r;
}

TEST(LayoutRecord, EmptyRecordAnswersNothing) {
  LayoutRecord r;
  EXPECT_FALSE(caret_y(r, 0));
  EXPECT_FALSE(position_at_point(r, QPointF(0, 0)));
  EXPECT_FALSE(caret_rect_at(r, 0, QPointF(0, 0)));
}

TEST(LayoutRecord, CaretYIsTheLineOfTheHead) {
  LayoutRecord r = three_lines();
  const struct {
    std::size_t head;
    float y;
  } kCases[] = {{0, 0}, {2, 0}, {3, 20}, {5, 20}, {6, 40}, {99, 40}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.head);
    auto y = caret_y(r, c.head);
    ASSERT_TRUE(y);
    EXPECT_EQ(y->first, c.y);
    EXPECT_EQ(y->second, 20);
  }
}

TEST(LayoutRecord, PointPicksTheNearestGlyphBoundary) {
  LayoutRecord r = three_lines();
  const struct {
    QPointF p;
    std::size_t want;
  } kCases[] = {
      {{104, 55}, 0},   // left half of "a"
      {{106, 55}, 1},   // right half of "a"
      {{105, 55}, 0},   // the middle: the earlier boundary
      {{114, 55}, 1},   // left half of "b", the line's last glyph
      {{116, 55}, 2},   // right half of "b": the line's end
      {{300, 55}, 2},   // far right
      {{50, 75}, 3},    // left of the text: the line start
      {{116, 75}, 5},   // second line
      {{106, 500}, 6},  // below the last line: the last (empty) line
      {{106, 0}, 1},    // above the first: the first line
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
    EXPECT_EQ(position_at_point(r, c.p), c.want);
  }
}

TEST(LayoutRecord, ScrollIsAddedBeforeHitTesting) {
  LayoutRecord r = three_lines();
  r.scroll_x = 10;
  EXPECT_EQ(position_at_point(r, QPointF(106, 55)), 2u);  // x 16 in the text: right half of "b"
}

TEST(LayoutRecord, PointOnShapedGlyphsFollowsQFontMetrics) {
  ShapeFont font;
  font.family = "DejaVu Sans";
  font.size = 20;
  font.line_height = 29;
  auto row = shape_row("WiW", std::vector<text_input::Run>{{korvo_ui::black(), 3}}, font);
  LayoutRecord r;
  r.lines.push_back({row->glyphs, row->len, row->width, 0, row});
  r.line_height = 29;

  QFontMetricsF fm(qfont_for(font));
  const double w = fm.horizontalAdvance("W"), wi = fm.horizontalAdvance("Wi");
  const double all = fm.horizontalAdvance("WiW");
  ASSERT_NEAR(row->width, all, 0.5);
  const struct {
    double x;
    std::size_t want;
  } kCases[] = {
      {w * 0.25, 0},               // left half of the first W
      {w * 0.75, 1},               // its right half
      {w + (wi - w) * 0.3, 1},     // left half of "i"
      {w + (wi - w) * 0.7, 2},     // right half of "i"
      {wi + (all - wi) * 0.3, 2},  // left half of the last glyph
      {wi + (all - wi) * 0.7, 3},  // right half of the last glyph: the end
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(position_at_point(r, QPointF(c.x, 10)), c.want);
  }
}

TEST(LayoutRecord, CaretRectStandsAtTheFirstGlyphAtOrAfterTheOffset) {
  LayoutRecord r = three_lines();
  r.scroll_x = 4;
  auto rect = caret_rect_at(r, 4, QPointF(10, 20));
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, QRectF(10 + 10 - 4, 20 + 20, 1.5, 20));
  // Past the line's glyphs: the line's end.
  EXPECT_EQ(caret_rect_at(r, 2, QPointF(0, 0))->x(), 20 - 4);
}

TEST(LayoutRecord, SelectionRectsCoverEachLineOfTheRange) {
  LayoutRecord r = three_lines();
  // From the middle of "ab" to the middle of "cd": two rectangles.
  auto two = selection_rects(r.lines, 1, 4, r.origin, 20, 0, 20);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], QRectF(110, 50, 10, 20));  // "b" and the line break (no glyph: the end)
  EXPECT_EQ(two[1], QRectF(100, 70, 10, 20));
  // Ending at the start of the second line: nothing is painted there.
  auto one = selection_rects(r.lines, 0, 3, r.origin, 20, 0, 20);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], QRectF(100, 50, 20, 20));
  EXPECT_TRUE(selection_rects(r.lines, 2, 2, r.origin, 20, 0, 20).empty());
  // A thin underline, as the composition is marked.
  auto under = selection_rects(r.lines, 0, 1, r.origin, 20, 18.5f, 1);
  EXPECT_EQ(under.at(0), QRectF(100, 68.5, 10, 1));
}

TEST(LayoutRecord, ThreeLineSelectionFillsTheWholeMiddleLine) {
  LayoutRecord r;
  for (std::size_t i = 0; i < 3; ++i)
    r.lines.push_back({{{0, 0}, {10, 1}, {20, 2}}, 3, 30, i * 4, nullptr});
  auto rects = selection_rects(r.lines, 1, 10, QPointF(0, 0), 20, 0, 20);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], QRectF(10, 0, 20, 20));
  EXPECT_EQ(rects[1], QRectF(0, 20, 30, 20));
  EXPECT_EQ(rects[2], QRectF(0, 40, 20, 20));
}

}  // namespace
}  // namespace korvo::gui::text_input
