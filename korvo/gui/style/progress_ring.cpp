#include "korvo/gui/style/progress_ring.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "korvo_ui/paint_key.h"

namespace korvo::gui::style {
namespace {

constexpr float kMinAngle = 0.14f;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// The clockwise arc from the angle `from` to `to` (radians from twelve o'clock) on the circle.
void arc_to(QPainterPath& path, QPointF c, float r, float from, float to) {
  const QRectF box(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r);
  // Qt measures degrees from three o'clock, counter-clockwise: twelve o'clock is 90°.
  const double start = 90.0 - from * 180.0 / std::numbers::pi;
  const double sweep = -(to - from) * 180.0 / std::numbers::pi;
  path.arcTo(box, start, sweep);
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& color, float width) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(4);
  p.strokePath(path, pen);
}

}  // namespace

RingGeometry ring_geometry(std::optional<float> percent, float size) {
  float p = percent && *percent >= 0 ? *percent : 0;  // NaN fails the comparison: no progress
  p = std::min(p, 100.0f);
  const float f = p / 100;
  RingGeometry g;
  g.angle = f > 0 ? std::max(f * kTau, kMinAngle) : 0;
  g.stroke = std::max(size / 7, 1.75f);
  g.radius = (size - g.stroke) / 2;
  return g;
}

QPainterPath ring_arc_path(QPointF centre, float radius, float angle) {
  QPainterPath path;
  path.moveTo(centre.x(), centre.y() - radius);
  if (angle >= kTau) {
    arc_to(path, centre, radius, 0, kTau / 2);
    arc_to(path, centre, radius, kTau / 2, kTau);
  } else {
    arc_to(path, centre, radius, 0, angle);
  }
  return path;
}

korvo_ui::Element progress_ring(std::string id, std::optional<float> percent, bool alert,
                                const Theme& theme, float size) {
  const RingGeometry g = ring_geometry(percent, size);
  const QColor track = to_hsla(theme.muted).opacity(0.28f).to_qcolor();
  const QColor arc = to_hsla(alert ? theme.alert : theme.accent).to_qcolor();
  // A ring whose value and colours stay the same keeps its pixels.
  korvo_ui::PaintKey key;
  key.add(g.stroke).add(g.radius).add(g.angle).add(track.rgba()).add(arc.rgba());
  return korvo_ui::div()
      .id(std::move(id))
      .w(korvo_ui::px(size))
      .h(korvo_ui::px(size))
      .flex_shrink_0()
      .child(korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                              [g, track, arc](QRectF b, QPainter& p, korvo_ui::Window&) {
                                p.save();
                                p.setRenderHint(QPainter::Antialiasing, true);
                                const QPointF c = b.center();
                                stroke(p, ring_arc_path(c, g.radius, kTau), track, g.stroke);
                                if (g.angle > 0) {
                                  stroke(p, ring_arc_path(c, g.radius, g.angle), arc, g.stroke);
                                }
                                p.restore();
                              })
                 .paint_key(key.value())
                 .size_full());
}

}  // namespace korvo::gui::style
