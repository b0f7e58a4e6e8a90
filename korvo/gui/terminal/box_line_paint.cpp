/*
 * Strokes line and corner segments with QPainter, through a canvas element whose paint callback
 * holds the list and offsets every point by the canvas's top-left corner.
 */
#include "korvo/gui/terminal/box_line_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <memory>

namespace korvo::gui::terminal {

QPainterPath box_path(const BoxPath& path, QPointF origin) {
  auto pt = [&](const PointF& q) { return QPointF(origin.x() + q.x, origin.y() + q.y); };
  QPainterPath out;
  out.moveTo(pt(path.points[0]));
  out.lineTo(pt(path.points[1]));
  if (path.kind == BoxPath::Kind::Corner) {
    out.cubicTo(pt(path.points[2]), pt(path.points[3]), pt(path.points[4]));
    out.lineTo(pt(path.points[5]));
  }
  return out;
}

void box_line_paint(QPainter& p, QPointF origin, std::span<const BoxLineSegment> segments,
                    float line_width) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // drawPath also fills with the current brush, which would colour the area inside a corner's
  // curve.
  p.setBrush(Qt::NoBrush);
  for (const BoxLineSegment& s : segments) {
    // The end marker stops the loop, so later entries are ignored; an unknown kind skips only
    // itself.
    if (s.kind == kBoxLineEnd) break;
    if (s.kind > 1) continue;
    BoxPath path;
    path.kind = s.kind == 1 ? BoxPath::Kind::Corner : BoxPath::Kind::Line;
    // BoxPath has room for six points, so a segment must not carry more.
    for (std::size_t i = 0; i < s.points.size(); ++i) path.points[i] = s.points[i];
    QPen pen(s.color.to_qcolor(), line_width);
    pen.setCapStyle(Qt::FlatCap);  // the arms end where the cell ends
    p.setPen(pen);
    p.drawPath(box_path(path, origin));
  }
  p.restore();
}

korvo_ui::Element box_line_canvas(std::vector<BoxLineSegment> segments, float line_width) {
  // Copies of the paint callback share this one list, which lives until the last copy is gone.
  auto shared = std::make_shared<const std::vector<BoxLineSegment>>(std::move(segments));
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [shared, line_width](QRectF b, QPainter& p, korvo_ui::Window&) {
                            box_line_paint(p, b.topLeft(), *shared, line_width);
                          });
}

}  // namespace korvo::gui::terminal
