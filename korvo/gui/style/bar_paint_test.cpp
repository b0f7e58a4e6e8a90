// korvo/gui/style/bar_paint_test.cpp — the highlight bars: which part of each line a range covers,
// the rounded corners, and how many lines a paint reads.
#include "korvo/gui/style/bar_paint.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <vector>

#include "korvo/gui/style/internal/test_pixels.h"

namespace korvo::gui::style {
namespace {

using internal::painted_run;

constexpr float kLineHeight = 10;

// Lines of four one-byte glyphs 10 px apart (width 40), starting at `first_start`, 4 bytes each.
struct Lines {
  Lines(std::size_t count, std::size_t first_start = 0) : starts(count) {
    for (std::size_t i = 0; i < count; ++i) starts[i] = first_start + 4 * i;
  }
  BarLineAt at() {
    return [this](std::size_t i) {
      ++reads;
      return BarLine{starts[i], glyphs, 40};
    };
  }
  std::vector<std::size_t> starts;
  std::vector<GlyphStop> glyphs{{0, 0}, {10, 1}, {20, 2}, {30, 3}};
  std::size_t reads = 0;
};

QImage paint(Lines& lines, std::vector<TextRange> ranges, QPointF origin = {0, 0},
             int height = 60) {
  QImage image(60, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paint_bar(p, origin, lines.starts.size(), lines.at(), ranges, Qt::red, kLineHeight);
  return image;
}

// The painted stretch at the middle of line `line`: {first x, width}, {-1, 0} when bare.
std::pair<int, int> bar_on(const QImage& image, int line) {
  const auto run = painted_run(image, line * 10 + 5);
  return {run.first, run.count};
}

TEST(PaintBar, EachLinePaintsTheRangesPartOfIt) {
  using Bar = std::pair<int, int>;
  const struct {
    const char* what;
    std::vector<TextRange> ranges;
    std::vector<Bar> bars;  // lines 0 to 2
  } kCases[] = {
      {"over three lines: to the first line's end, the whole second, the third up to the end",
       {{2, 10}},
       {{20, 20}, {0, 40}, {0, 20}}},
      {"an end at a line's start paints nothing on that line",
       {{2, 4}},
       {{20, 20}, {-1, 0}, {-1, 0}}},
      {"an end past the last glyph runs to the line's width",
       {{9, 100}},
       {{-1, 0}, {-1, 0}, {10, 30}}},
      {"no ranges", {}, {{-1, 0}, {-1, 0}, {-1, 0}}},
      {"an empty range", {{5, 5}}, {{-1, 0}, {-1, 0}, {-1, 0}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Lines lines(3);
    const QImage image = paint(lines, c.ranges);
    for (int line = 0; line < 3; ++line) EXPECT_EQ(bar_on(image, line), c.bars[line]) << line;
  }
}

TEST(PaintBar, BarsHaveRoundedCorners) {
  Lines lines(1);
  const QImage image = paint(lines, {{0, 4}});
  EXPECT_EQ(image.pixelColor(0, 0).alpha() < 200, true) << "the corner is cut";
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::red)) << "the edge between the corners is not";
}

TEST(PaintBar, TheFirstLineOfARangeIsFoundWhereverTheRangeStarts) {
  const struct {
    const char* what;
    std::size_t start;
    std::pair<int, int> line0, line1;
  } kCases[] = {
      {"before the first line", 50, {0, 40}, {0, 40}},
      {"on a line start", 104, {-1, 0}, {0, 40}},
      {"inside a line", 102, {20, 20}, {0, 40}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Lines lines(2, 100);  // lines start at bytes 100 and 104
    const QImage image = paint(lines, {{c.start, 108}});
    EXPECT_EQ(bar_on(image, 0), c.line0);
    EXPECT_EQ(bar_on(image, 1), c.line1);
  }
}

TEST(PaintBar, ARangeOverALongTextReadsOnlyTheLinesInTheClip) {
  // 20,000 lines scrolled to the middle: lines 10,000 to 10,005 fill the 60 px image.
  Lines lines(20000);
  const QImage image = paint(lines, {{0, 80000}}, QPointF(0, -10000 * kLineHeight));
  for (int line = 0; line < 6; ++line) EXPECT_EQ(bar_on(image, line), (std::pair{0, 40}));
  // The band's two edge lines, about log2(20,000) for the search, the lines in sight and one more.
  EXPECT_LE(lines.reads, 2u + 15u + 8u);
}

}  // namespace
}  // namespace korvo::gui::style
