// korvo/gui/style/bar_paint.cpp
#include "korvo/gui/style/bar_paint.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvo::gui::style {
namespace {

constexpr float kBarRadius = 2;

// The x of the first glyph at or after byte `index` of the line, else the line's width.
float x_at(const BarLine& line, std::size_t index) {
  const auto it = std::lower_bound(line.glyphs.begin(), line.glyphs.end(), index,
                                   [](const GlyphStop& g, std::size_t i) { return g.index < i; });
  return it == line.glyphs.end() ? line.width : it->x;
}

// The last line whose start is at or before `offset`; the first when every line starts after it.
std::size_t line_holding(std::size_t count, const BarLineAt& line_at, std::size_t offset) {
  std::size_t lo = 0, hi = count;  // the answer lies in [lo, hi)
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (line_at(mid).start <= offset) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

void paint_bar(QPainter& p, QPointF origin, std::size_t line_count, const BarLineAt& line_at,
               std::span<const TextRange> ranges, const QColor& colour, float line_height) {
  if (ranges.empty() || line_count == 0 || !(line_height > 0)) return;
  const QRectF band = p.hasClipping() ? p.clipBoundingRect() : QRectF(p.window());
  // The first line whose bottom reaches into the band: the walk starts no higher.
  const double above = std::floor((band.top() - origin.y()) / line_height);
  const std::size_t first_in_band =
      above <= 0 ? 0 : static_cast<std::size_t>(std::min(above, static_cast<double>(line_count)));
  if (first_in_band >= line_count) return;
  // The bytes of the lines in the band: a range outside them paints nothing, and is passed over
  // without its search (a document's find marks are mostly off screen).
  const double below = std::floor((band.bottom() - origin.y()) / line_height);
  const std::size_t after_band =
      below < 0 ? 0
                : static_cast<std::size_t>(std::min(below + 1, static_cast<double>(line_count)));
  if (after_band <= first_in_band) return;
  const std::size_t band_start = line_at(first_in_band).start;
  const std::size_t band_end =
      after_band < line_count ? line_at(after_band).start : std::numeric_limits<std::size_t>::max();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  for (const TextRange& r : ranges) {
    if (r.end <= band_start || r.start >= band_end) continue;
    const std::size_t holder = line_holding(line_count, line_at, r.start);
    std::size_t m = std::max(holder, first_in_band);
    BarLine line = line_at(m);
    if (m > holder && line.start >= r.end) continue;
    for (;;) {
      const double top = origin.y() + static_cast<double>(line_height) * static_cast<double>(m);
      if (top > band.bottom()) break;
      const bool last = m + 1 >= line_count;
      BarLine next = last ? BarLine{} : line_at(m + 1);
      const std::size_t next_start = last ? std::numeric_limits<std::size_t>::max() : next.start;
      const std::size_t u = std::max(r.start, line.start);
      const std::size_t v = std::min(std::max(r.end, line.start), next_start);
      if (u < v && top + line_height >= band.top()) {
        const float x1 = x_at(line, u - line.start);
        const float x2 = x_at(line, v - line.start);
        p.drawRoundedRect(QRectF(origin.x() + x1, top, x2 - x1, line_height), kBarRadius,
                          kBarRadius);
      }
      if (last || next_start >= r.end) break;
      line = next;
      ++m;
    }
  }
  p.restore();
}

}  // namespace korvo::gui::style
