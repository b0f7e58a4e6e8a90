#include "korvo/gui/style/dot_grid.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace korvo::gui::style {

QPointF dot_grid_origin(const QRectF& bounds, const QRectF& visible, float spacing) {
  const double s = spacing;
  const double rows = std::max(std::floor((visible.top() - bounds.top()) / s), 0.0);
  const double columns = std::max(std::floor((visible.left() - bounds.left()) / s), 0.0);
  return {bounds.left() + s * columns, bounds.top() + s * rows};
}

void dot_grid_paint(QPainter& p, const QRectF& bounds, korvo_ui::Hsla color, float spacing) {
  if (!(spacing > 0)) return;
  const QRectF visible = p.hasClipping() ? bounds & p.clipBoundingRect() : bounds;
  if (!(visible.width() > 0) || !(visible.height() > 0)) return;
  const QPointF first = dot_grid_origin(bounds, visible, spacing);
  QPainterPath dots;
  for (double y = first.y(); y < visible.bottom(); y += spacing) {
    for (double x = first.x(); x < visible.right(); x += spacing) {
      dots.addRoundedRect(QRectF(x, y, 2, 2), 1, 1);
    }
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(dots, color.to_qcolor());
  p.restore();
}

korvo_ui::Element dot_grid(korvo_ui::Hsla color, float spacing) {
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [color, spacing](QRectF b, QPainter& p, korvo_ui::Window&) {
                            dot_grid_paint(p, b, color, spacing);
                          });
}

}  // namespace korvo::gui::style
