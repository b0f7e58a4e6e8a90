// korvo/gui/style/bar_paint_bench.cpp — the highlight bars of a long document in a field: 1,000
// find marks over 20,000 lines, painted with the view in the middle of the text. Runs in
// korvo_style_bench (its main is in style_bench.cpp).
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <vector>

#include "korvo/gui/style/bar_paint.h"

namespace korvo::gui::style {
namespace {

void BM_PaintBarThousandMarksOverTwentyThousandLines(benchmark::State& state) {
  constexpr std::size_t kLines = 20000, kBytesPerLine = 40, kMarks = 1000;
  constexpr float kLineHeight = 18;
  std::vector<GlyphStop> glyphs;
  for (std::size_t i = 0; i < kBytesPerLine; ++i) glyphs.push_back({8.0f * i, i});
  std::vector<TextRange> marks;
  for (std::size_t m = 0; m < kMarks; ++m) {
    const std::size_t start = m * (kLines / kMarks) * kBytesPerLine + 5;
    marks.push_back({start, start + 7});
  }
  const BarLineAt line_at = [&](std::size_t i) {
    return BarLine{i * kBytesPerLine, glyphs, 8.0f * kBytesPerLine};
  };
  QImage image(800, 900, QImage::Format_ARGB32_Premultiplied);
  const QPointF origin(0, -static_cast<double>(kLines / 2) * kLineHeight);
  for (auto _ : state) {
    QPainter p(&image);
    paint_bar(p, origin, kLines, line_at, marks, QColor(255, 200, 0, 120), kLineHeight);
  }
}
BENCHMARK(BM_PaintBarThousandMarksOverTwentyThousandLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::style
