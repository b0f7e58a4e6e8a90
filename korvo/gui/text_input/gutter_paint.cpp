/*
 * Draws a text field's gutter back to front: the current-line fill, then the change bars, the fold
 * triangles and the line labels, so later items lie over earlier ones. Each vertical position is
 * the top of the bounds plus a line number times the line height. The canvas element holds the
 * data in a shared constant object, and its paint callback passes that object on with the bounds
 * it receives.
 */
#include "korvo/gui/text_input/gutter_paint.h"

#include <QtGui/QPainter>

#include "korvo/gui/style/kit_ops.h"

namespace korvo::gui::text_input {

void text_input_gutter_paint(QPainter& p, const QRectF& b, const GutterData& d) {
  const double lh = d.line_height;
  const double visible_top = p.hasClipping() ? p.clipBoundingRect().top() : -1e30;
  const double visible_bottom = p.hasClipping() ? p.clipBoundingRect().bottom() : 1e30;

  if (d.current_line && d.current_line->first < d.current_line->second) {
    const auto [first, end] = *d.current_line;
    p.fillRect(QRectF(b.x(), b.y() + lh * first, b.width(), lh * (end - first)),
               d.current_color.to_qcolor());
  }
  const double mark_x = b.x() + d.gutter_width - 8.5;
  for (const auto& [start, end] : d.changes) {
    const double top = b.y() + lh * start, bottom = b.y() + lh * end;
    // A range partly in view is drawn whole. With a line height of 20, the range [2, 4) spans 40
    // to 80 below the top and is skipped once the clip starts past 80.
    if (bottom < visible_top || top > visible_bottom) continue;
    p.fillRect(QRectF(mark_x, top, 3, bottom - top), d.bar_color.to_qcolor());
  }
  for (std::uint32_t line : d.folds) {
    const double c = b.y() + lh * line;
    // c is the top edge of the line, so the test leaves 4 units on both sides of it for the
    // triangle.
    if (c + 4 < visible_top || c - 4 > visible_bottom) continue;
    style::paint_triangle(p, d.chevron_color, static_cast<float>(mark_x), static_cast<float>(c));
  }
  const double right = b.x() + d.gutter_width - 14;
  for (std::size_t i = 0; i < d.labels.size(); ++i) {
    const auto& row = d.labels[i];
    if (!row) continue;
    const double top = b.y() + lh * static_cast<double>(d.label_first_line + i);
    if (top + lh < visible_top || top > visible_bottom) continue;
    // Subtracting the row's own width right-aligns the labels, so "9" and "10" end at the same x.
    const QPointF origin(right - row->width, top);
    for (const auto& piece : row->pieces) {
      p.setPen(piece.pen);
      p.drawGlyphRun(origin, piece.run);
    }
  }
}

korvo_ui::Element gutter_canvas(GutterData data) {
  // Copies of the paint callback share this one object instead of each copying its vectors.
  auto shared = std::make_shared<const GutterData>(std::move(data));
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [shared](QRectF b, QPainter& p, korvo_ui::Window&) {
                            text_input_gutter_paint(p, b, *shared);
                          });
}

}  // namespace korvo::gui::text_input
