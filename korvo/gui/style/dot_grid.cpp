#include "korvo/gui/style/dot_grid.h"

#include <QtGui/QPainter>
#include <QtGui/QBrush>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>

#include "korvo_ui/paint_key.h"

namespace korvo::gui::style {

QPointF dot_grid_origin(const QRectF& bounds, const QRectF& visible, float spacing) {
  const double s = spacing;
  const double rows = std::max(std::floor((visible.top() - bounds.top()) / s), 0.0);
  const double columns = std::max(std::floor((visible.left() - bounds.left()) / s), 0.0);
  return {bounds.left() + s * columns, bounds.top() + s * rows};
}

QRectF painted_area(const QPainter& p) {
  if (p.hasClipping()) return p.clipBoundingRect();
  bool invertible = false;
  const QTransform to_local = p.deviceTransform().inverted(&invertible);
  const QPaintDevice* device = p.device();
  if (!invertible || device == nullptr) return QRectF();
  // The device transform maps to device pixels, which is what the device measures.
  return to_local.mapRect(QRectF(0, 0, device->width(), device->height()));
}

void dot_grid_paint(QPainter& p, const QRectF& bounds, korvo_ui::Hsla color, float spacing) {
  if (!(spacing > 0)) return;
  const QRectF visible = bounds & painted_area(p);
  if (!(visible.width() > 0) || !(visible.height() > 0)) return;
  const QPointF first = dot_grid_origin(bounds, visible, spacing);
  // One cell of the grid, drawn once at the device's pixel ratio and laid as a texture: a large
  // window holds thousands of dots, which one path per frame would tessellate one by one.
  const qreal dpr = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
  const int side = std::max(1, static_cast<int>(std::lround(spacing * dpr)));
  QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  {
    QPainter dot(&cell);
    dot.setRenderHint(QPainter::Antialiasing, true);
    dot.scale(dpr, dpr);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 2, 2), 1, 1);
    dot.fillPath(shape, color.to_qcolor());
  }
  QBrush brush(cell);
  brush.setTransform(QTransform::fromTranslate(first.x(), first.y()).scale(1 / dpr, 1 / dpr));
  p.fillRect(QRectF(first, visible.bottomRight()), brush);
}

korvo_ui::Element dot_grid(korvo_ui::Hsla color, float spacing) {
  korvo_ui::PaintKey key;
  key.add(color.h).add(color.s).add(color.l).add(color.a).add(spacing);
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [color, spacing](QRectF b, QPainter& p, korvo_ui::Window&) {
                            dot_grid_paint(p, b, color, spacing);
                          })
      .paint_key(key.value());
}

}  // namespace korvo::gui::style
