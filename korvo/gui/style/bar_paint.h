// korvo/gui/style/bar_paint.h — the rounded bars a multi-line text field paints under its
// highlighted byte ranges (find marks): one bar per range and line, drawn only inside the
// painter's clip, so a range over a long document costs the lines it covers on screen.
//   paint_bar(painter, origin, lines.size(), [&](std::size_t i) { return bar_line(lines[i]); },
//             marks, colour, line_height);
#pragma once

#include <QtCore/QPointF>
#include <QtGui/QColor>

#include <cstddef>
#include <functional>
#include <span>

class QPainter;

namespace korvo::gui::style {

// A caret stop of a laid-out line: `index` its byte offset from the line's start, `x` from the
// line's left edge.
struct GlyphStop {
  float x = 0;
  std::size_t index = 0;
  friend bool operator==(const GlyphStop&, const GlyphStop&) = default;
};

// A byte range [start, end) of the field's text.
struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool empty() const { return start >= end; }
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One laid-out line as the bars read it; the glyphs are borrowed from the field's own record.
struct BarLine {
  std::size_t start = 0;              // byte offset of the line in the text
  std::span<const GlyphStop> glyphs;  // ascending by index
  float width = 0;
};

// The field's line `i` (0 .. count - 1), read without copying the field's lines.
using BarLineAt = std::function<BarLine(std::size_t)>;

// Paints one bar per range and line: from the x of the range's first byte on the line to that of
// its end (the line's width past the last glyph), one line height tall at `origin` + line index
// × `line_height`, 2 px corner radius, no border. The first line of a range is found by binary
// search and the walk stops below the painter's clip (the window when it has none), so only the
// lines inside the clip are read, whatever the range.
void paint_bar(QPainter& painter, QPointF origin, std::size_t line_count, const BarLineAt& line_at,
               std::span<const TextRange> ranges, const QColor& colour, float line_height);

}  // namespace korvo::gui::style
