/*
 * Turns one row of a frame into coloured rectangles and wraps them in a canvas element.
 * edge_row_rects copies the visible cells, masks the corner marker, resolves each background and
 * merges neighbours; paint_edge_row then works only on that result. Rectangles stay in grid
 * coordinates until they are painted.
 */
#include "korvo/gui/window/edge_row.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <memory>

#include "korvo/gui/corner_marker.h"
#include "korvo/gui/terminal/row_painter.h"
#include "korvo_ui/paint_key.h"

namespace korvo::gui {
namespace {

using korvo_protocol::frame::CellData;
using terminal::ColorRect;
using terminal::RectF;
using terminal::Rgba;

// The shift of each column of the band, from the row's gap segments.
float shift_of(const std::vector<terminal::RowSegment>& segments, std::uint32_t col) {
  // A segment covers start up to but not including end, and a column in no segment is not shifted.
  for (const auto& s : segments) {
    if (col >= s.start && col < s.end) return s.shift;
  }
  return 0;
}

}  // namespace

std::vector<ColorRect> edge_row_rects(const EdgeRow& e) {
  std::vector<ColorRect> out;
  const auto& f = *e.frame;
  // A frame with fewer cells than its size promises would be read past its end below. The width is
  // widened first so that the product is not computed in a narrower type.
  if (e.row >= f.height || e.band <= 0 || f.cells.size() < std::size_t{f.width} * f.height) {
    return out;
  }
  const std::uint32_t start = e.hidden_left_columns;
  // With 10 hidden columns, 80 visible and a frame 60 wide, this covers columns 10 to 59.
  const std::uint32_t end = std::min<std::uint32_t>(start + e.cols, f.width);
  if (start >= end) return out;

  std::vector<StyledRun> runs;
  runs.reserve(end - start);
  const std::size_t base = std::size_t{e.row} * f.width;
  for (std::uint32_t c = start; c < end; ++c) {
    const CellData& cell = f.cells[base + c];
    runs.push_back(StyledRun{cell.symbol, cell.fg, cell.bg, cell.mods});
  }
  // The loop below reads runs[c - start], so the list must still hold one entry per column after
  // masking.
  if (auto masked = mask_corner_marker(f, e.row, static_cast<std::uint16_t>(start), runs)) {
    runs = std::move(*masked);
  }

  std::vector<terminal::RowSegment> segments;
  if (e.layout && !e.layout->frames.empty()) {
    segments = terminal::pane_rects_with_gaps(*e.layout, e.row, static_cast<std::uint16_t>(start),
                                              static_cast<std::uint16_t>(end));
  }
  // The bounds include their last row and column, hence the <= here and below.
  const bool in_bounds = e.pane_gaps && e.bounds && e.bounds->y0 <= e.row && e.row <= e.bounds->y1;
  // With a band of 6 px, a top row at 0 covers -6 to 0, and a bottom row at 368 of height 16
  // covers 384 to 390.
  const float top = e.variant == EdgeVariant::Top ? e.row_top - e.band : e.row_top + e.row_height;
  for (std::uint32_t c = start; c < end; ++c) {
    const StyledRun& run = runs[c - start];
    const Rgba color =
        terminal::run_color(CellData{run.text, run.fg, run.bg, run.mods}, *e.theme, false, false)
            .background;
    if (in_bounds && color == e.theme->bg && c >= e.bounds->x0 && c <= e.bounds->x1) continue;
    const float shift = shift_of(segments, c);
    const float left = shift + e.cell_width * static_cast<float>(c - start);
    const float right = left + e.cell_width;
    // Three 8 px cells of one colour become one rectangle from 0 to 24. A skipped cell or a
    // changed shift breaks the match of edges, so no rectangle spans a gap.
    if (!out.empty() && out.back().color == color && out.back().rect.right == left) {
      out.back().rect.right = right;
      continue;
    }
    out.push_back(ColorRect{{left, top, right, top + e.band}, color});
  }
  return out;
}

korvo_ui::Element paint_edge_row(const EdgeRow& e) {
  // Shared ownership lets the paint callback keep the rectangles after this call, when the
  // pointers in `e` may no longer be valid.
  auto rects = std::make_shared<const std::vector<ColorRect>>(edge_row_rects(e));
  // The element covers the band exactly (a canvas paints inside its bounds), and its key is the
  // band, so that a steady frame repaints nothing of it.
  RectF box{0, 0, 0, 0};
  korvo_ui::PaintKey key;
  for (std::size_t i = 0; i < rects->size(); ++i) {
    const ColorRect& r = (*rects)[i];
    // The first rectangle replaces the zero box; joining with it would stretch the element to the
    // grid's corner.
    box = i == 0 ? r.rect
                 : RectF{std::min(box.left, r.rect.left), std::min(box.top, r.rect.top),
                         std::max(box.right, r.rect.right), std::max(box.bottom, r.rect.bottom)};
    key.add(r.rect.left).add(r.rect.top).add(r.rect.right).add(r.rect.bottom);
    key.add(r.color.r).add(r.color.g).add(r.color.b).add(r.color.a);
  }
  const QPointF origin(box.left, box.top);
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [rects, origin](QRectF bounds, QPainter& p, korvo_ui::Window&) {
                            // Finds the grid's corner in painter coordinates: with the box at 16
                            // and bounds at 116 it is 100, so a rectangle at 16 is painted at 116.
                            const QPointF grid = bounds.topLeft() - origin;
                            for (const auto& r : *rects) {
                              p.fillRect(QRectF(grid.x() + r.rect.left, grid.y() + r.rect.top,
                                                r.rect.right - r.rect.left,
                                                r.rect.bottom - r.rect.top),
                                         terminal::to_qcolor(r.color));
                            }
                          })
      .paint_key(key.value())
      .absolute()
      .left(korvo_ui::px(box.left))
      .top(korvo_ui::px(box.top))
      .w(korvo_ui::px(box.right - box.left))
      .h(korvo_ui::px(box.bottom - box.top));
}

}  // namespace korvo::gui
