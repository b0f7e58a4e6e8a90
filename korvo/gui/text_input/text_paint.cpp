// korvo/gui/text_input/text_paint.cpp — the text area's prepaint and paint.
#include "korvo/gui/text_input/text_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "korvo_ui/window.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace korvo::gui::text_input {
namespace {

// The lines [first, end) whose boxes meet the vertical range [top, bottom) of the window.
std::pair<std::size_t, std::size_t> visible_lines(std::size_t count, double origin_y, float lh,
                                                  double top, double bottom) {
  // Without lines or a usable height there is nothing to divide by, so the range spans all `count`
  // lines and the clip does the cutting.
  if (count == 0 || lh <= 0) return {0, count};
  // Rounding outwards keeps lines that are only partly visible: with origin 50, height 20 and a
  // range of 75 to 115, 1.25 and 3.25 become lines [1, 4).
  double a = std::floor((top - origin_y) / lh);
  double b = std::ceil((bottom - origin_y) / lh);
  auto clamp = [&](double v) {
    // Written as a negation so that NaN also lands on 0; both limits apply before the cast, since
    // converting an out-of-range double to an integer is undefined.
    if (!(v > 0)) return std::size_t{0};
    return v >= static_cast<double>(count) ? count : static_cast<std::size_t>(v);
  };
  return {clamp(a), clamp(b)};
}

void fill_band(QPainter& p, const QRectF& bounds, float lh, std::size_t first, std::size_t end,
               const QColor& c) {
  if (first >= end) return;
  p.fillRect(QRectF(bounds.x(), bounds.y() + lh * static_cast<double>(first), bounds.width(),
                    lh * static_cast<double>(end - first)),
             c);
}

}  // namespace

void text_input_bounds_record(LayoutRecord& layout, const QRectF& bounds) {
  if (layout.empty()) return;
  layout.text_bounds = bounds;
  layout.origin = bounds.topLeft();
  // `render_text` reads this width and then zeroes it on each pass, so a field that gets no
  // prepaint in between stops wrapping.
  layout.width = static_cast<float>(bounds.width());
}

// Each step draws over the earlier ones, so the order matters: the selection filled after the
// glyphs could hide them.
void text_input_text_paint(QPainter& p, const QRectF& bounds, const TextPaintSnapshot& snap,
                           const std::vector<LayoutLine>& lines) {
  p.save();
  // Intersecting keeps whatever clip the painter already had; replacing it could let the text draw
  // outside an enclosing area.
  p.setClipRect(bounds, Qt::IntersectClip);
  const float lh = snap.line_height;
  const QPointF origin(bounds.x() - snap.scroll_x, bounds.y());

  // Only the lines inside the clip: a 20,000-line document paints what is on screen.
  QRectF clip = p.hasClipping() ? p.clipBoundingRect() : bounds;
  clip = clip.intersected(bounds);
  auto [first, end] = visible_lines(lines.size(), origin.y(), lh, clip.top(), clip.bottom());

  if (snap.current_line) {
    auto [a, b] = *snap.current_line;
    fill_band(p, bounds, lh, a, b, snap.current_line_color.to_qcolor());
  }
  if (first < end) {
    // The highlight bars read only the lines inside the clip; the selection painter walks from
    // the selection's first line to its end, and the clip bounds what reaches the pixels.
    style::paint_bar(
        p, origin, lines.size(),
        [&lines](std::size_t i) {
          const LayoutLine& l = lines[i];
          return style::BarLine{l.line_start, l.glyphs, l.width};
        },
        snap.highlights, snap.highlight_color.to_qcolor(), lh);
    if (!snap.selection.empty()) {
      paint_selection(p, lines, snap.selection.start, snap.selection.end, origin, lh,
                      snap.selection_color.to_qcolor(), 0, lh);
    }
    for (std::size_t i = first; i < end; ++i) {
      // Rows away from the view carry no shaped glyphs, so a null here is normal.
      if (!lines[i].shaped) continue;
      const QPointF at(origin.x(), origin.y() + lh * static_cast<double>(i));
      for (const ShapedRow::Piece& piece : lines[i].shaped->pieces) {
        p.setPen(piece.pen);
        p.drawGlyphRun(at, piece.run);
      }
    }
  }
  const QColor caret_colour = snap.caret_color.to_qcolor();
  if (snap.marked && !snap.marked->empty()) {
    paint_selection(p, lines, snap.marked->start, snap.marked->end, origin, lh, caret_colour,
                    lh - 1.5f, 1);
  }
  // The start check also protects the unsigned subtraction below: `line_index_at` answers 0 even
  // for an offset before the first line, and the difference would then wrap around.
  if (snap.caret_shown && !lines.empty() && snap.caret >= lines.front().line_start) {
    const std::size_t li = line_index_at(lines, snap.caret);
    const LayoutLine& line = lines[li];
    const float x = x_at_index(line, snap.caret - line.line_start);
    QPainterPath bar;
    bar.addRoundedRect(
        QRectF(origin.x() + x, bounds.y() + lh * static_cast<double>(li), kCaretWidth, lh), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(bar, caret_colour);
  }
  p.restore();
}

void shape_rows_in_view(LayoutRecord& layout, TextPaintSnapshot& snap, const SharedText& text,
                        const QRectF& bounds, double window_height) {
  const float lh = snap.line_height;
  // Rows of another text than the render's are not this frame's to shape.
  if (!(lh > 0) || layout.lines.empty() || text.revision() != layout.revision) return;
  // The part of the text area inside the window, measured from the area's own top: bounds at -400
  // in a 600 px window give 400 to 1000, which is rows [20, 50) at height 20.
  const double top = std::max(-bounds.top(), 0.0);
  const double bottom = std::max(window_height - bounds.top(), 0.0);
  auto [first, end] = visible_lines(layout.lines.size(), 0, lh, top, bottom);
  // Shaping is skipped only if both ends of the visible range already carry glyphs, or if no row
  // is visible.
  if (first >= end || (first >= snap.shaped_first && end <= snap.shaped_end)) return;
  // `shape_view` adds a margin of one view on each side, so [20, 50) becomes [0, 80) in a long
  // text, and clears rows outside it except the caret's.
  std::tie(snap.shaped_first, snap.shaped_end) =
      shape_view(layout, text.text(), static_cast<float>(top), static_cast<float>(bottom));
}

korvo_ui::Element text_area_element(TextPaintSnapshot snap, std::shared_ptr<LayoutRecord> layout,
                                    std::shared_ptr<const SharedText> text) {
  // Read before the move below empties `snap` into the shared copy.
  const float height = snap.height;
  // Both canvas steps hold this one snapshot, so the row range the prepaint updates stays with the
  // data the paint reads.
  auto data = std::make_shared<TextPaintSnapshot>(std::move(snap));
  return korvo_ui::canvas(
             [layout, data, text = std::move(text)](QRectF bounds, korvo_ui::Window& window) {
               if (!layout) return;
               text_input_bounds_record(*layout, bounds);
               if (text) {
                 shape_rows_in_view(*layout, *data, *text, bounds, window.size().height());
               }
             },
             [data, layout](QRectF bounds, QPainter& painter, korvo_ui::Window&) {
               // The lines are read from the record at paint time, which lets rows shaped in the
               // prepaint appear in the same frame.
               if (layout) text_input_text_paint(painter, bounds, *data, layout->lines);
             })
      .w_full()
      .h(korvo_ui::px(height))
      .min_w_0();
}

}  // namespace korvo::gui::text_input
