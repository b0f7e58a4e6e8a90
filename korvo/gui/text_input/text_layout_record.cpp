// korvo/gui/text_input/text_layout_record.cpp — line lookup, caret geometry, hit testing and the
// selection rectangles over the last drawn layout.
#include "korvo/gui/text_input/text_layout_record.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace korvo::gui::text_input {

std::size_t line_index_at(const LayoutRecord& record, std::size_t offset) {
  return line_index_at(record.lines, offset);
}

std::size_t line_index_at(const std::vector<LayoutLine>& lines, std::size_t offset) {
  // Lines are in text order, so their starts ascend: the first line starting after `offset`
  // follows the one we want.
  auto after =
      std::upper_bound(lines.begin(), lines.end(), offset,
                       [](std::size_t o, const LayoutLine& l) { return o < l.line_start; });
  if (after == lines.begin()) return 0;
  return static_cast<std::size_t>(after - lines.begin()) - 1;
}

float x_at_index(const LayoutLine& line, std::size_t index) {
  const auto& g = line.glyphs;
  auto it = std::lower_bound(g.begin(), g.end(), index,
                             [](const LayoutGlyph& s, std::size_t i) { return s.index < i; });
  return it == g.end() ? line.width : it->x;
}

std::optional<std::pair<float, float>> caret_y(const LayoutRecord& record, std::size_t head) {
  if (record.empty()) return std::nullopt;
  std::size_t i = line_index_at(record, head);
  return std::pair{static_cast<float>(i) * record.line_height, record.line_height};
}

std::optional<std::size_t> position_at_point(const LayoutRecord& record, QPointF point) {
  if (record.empty()) return std::nullopt;
  const std::size_t last = record.lines.size() - 1;
  std::size_t li = 0;
  if (record.line_height > 0) {
    double row = std::floor((point.y() - record.origin.y()) / record.line_height);
    if (std::isnan(row) || row < 0) row = 0;  // above the text: the first line
    li = row >= static_cast<double>(last) ? last : static_cast<std::size_t>(row);
  }
  const LayoutLine& line = record.lines[li];
  const float x =
      std::max(static_cast<float>(point.x() - record.origin.x()) + record.scroll_x, 0.0f);
  const auto& g = line.glyphs;
  std::size_t pos = 0;
  auto at = std::lower_bound(g.begin(), g.end(), x,
                             [](const LayoutGlyph& s, float v) { return s.x < v; });
  if (at == g.end()) {
    // Past every glyph start: x lies on the last character, whose right half means its end.
    if (!g.empty()) {
      const LayoutGlyph& lastg = g.back();
      pos = x > (lastg.x + line.width) / 2 ? line.len : lastg.index;
    }
  } else if (at == g.begin()) {
    pos = at->index;
  } else {
    const LayoutGlyph& before = *(at - 1);
    pos = (at->x - x) < (x - before.x) ? at->index : before.index;
  }
  return line.line_start + pos;
}

std::optional<QRectF> caret_rect_at(const LayoutRecord& record, std::size_t offset,
                                    QPointF element_origin) {
  if (record.empty()) return std::nullopt;
  std::size_t i = line_index_at(record, offset);
  const LayoutLine& line = record.lines[i];
  std::size_t within = offset > line.line_start ? offset - line.line_start : 0;
  double x = element_origin.x() + x_at_index(line, within) - record.scroll_x;
  double y = element_origin.y() + static_cast<double>(i) * record.line_height;
  return QRectF(x, y, 1.5, record.line_height);
}

std::vector<QRectF> selection_rects(const std::vector<LayoutLine>& lines, std::size_t start,
                                    std::size_t end, QPointF origin, float line_height,
                                    float top_offset, float height) {
  std::vector<QRectF> out;
  if (start >= end || lines.empty()) return out;
  // Lines before the one holding `start` have no part of the range; skip them in one search, so
  // a caret in a long text costs no walk over every line.
  for (std::size_t i = line_index_at(lines, start); i < lines.size(); ++i) {
    const std::size_t s = lines[i].line_start;
    if (s >= end) break;  // this and every later line start at or past the range's end
    const bool has_next = i + 1 < lines.size();
    const std::size_t e = has_next ? lines[i + 1].line_start : end;
    const std::size_t from = std::max(start, s);
    const std::size_t to = std::min(end, e);
    if (from >= to) continue;
    const float left = x_at_index(lines[i], from - s);
    const float right = x_at_index(lines[i], to - s);
    out.emplace_back(origin.x() + left,
                     origin.y() + top_offset + static_cast<double>(i) * line_height, right - left,
                     height);
  }
  return out;
}

void paint_selection(QPainter& painter, const std::vector<LayoutLine>& lines, std::size_t start,
                     std::size_t end, QPointF origin, float line_height, const QColor& colour,
                     float top_offset, float height) {
  auto rects = selection_rects(lines, start, end, origin, line_height, top_offset, height);
  for (const QRectF& r : rects) painter.fillRect(r, colour);
}

}  // namespace korvo::gui::text_input
