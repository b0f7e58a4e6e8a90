// korvo/gui/text_input/text_layout_record.h — what a text field last drew: its visual lines with
// their shaped glyphs, where the text area sat and how far a one-line field was scrolled. The
// render pass rewrites the record every frame; hit testing, caret placement, the platform's
// geometry queries and the selection paint all read it, so they agree with the pixels on screen.
//   auto caret = position_at_point(*field.layout, click);   // byte offset under the pointer
//   if (auto y = caret_y(*field.layout, head)) scroll_into_view(y->first, y->second);
// Offsets are UTF-8 byte offsets into the field's text (the masked form has the same offsets).
// UI thread only; the record is shared by the field and its element without locks.
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QGlyphRun>
#include <QtGui/QPen>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "korvo/gui/style/bar_paint.h"

class QPainter;

namespace korvo::gui::text_input {

// A byte range of the field's text, [start, end); the kit's type, so the highlight bars read the
// field's ranges as they are.
using ByteRange = style::TextRange;

// Where a caret may stand inside a visual line: the start of one grapheme cluster, `x` from the
// line's left edge before scrolling, `index` the cluster's byte offset within the line. The kit's
// type, so the highlight bars read a line's glyphs without a copy.
using LayoutGlyph = style::GlyphStop;

// One row shaped in the field's font. Immutable once built; shared between the shaping cache and
// every record and paint that shows the row.
struct ShapedRow {
  // Glyphs of one styled stretch, positioned relative to the row box's top-left corner.
  struct Piece {
    QGlyphRun run;
    QPen pen;
  };
  std::vector<Piece> pieces;
  std::vector<LayoutGlyph> glyphs;  // ascending by index, one per cluster
  std::size_t len = 0;              // bytes of the row's text
  float width = 0;                  // advance of the whole row
};

// A visual line of the last paint.
struct LayoutLine {
  std::vector<LayoutGlyph> glyphs;  // caret stops, ascending by index
  std::size_t len = 0;              // the line's byte length
  float width = 0;
  std::size_t line_start = 0;  // byte offset in the text where this visual line begins
  // What the paint draws: set for the rows on screen and near it, null for the rest of a long
  // text (its glyphs then empty and its width 0) and in hand-built records.
  std::shared_ptr<const ShapedRow> shaped;
  bool first_of_line = true;  // the first visual line of its logical line
};

class RowCache;
struct RenderMemo;

// The field's shared layout record. Empty until the field is first drawn.
struct LayoutRecord {
  std::vector<LayoutLine> lines;
  QPointF origin;         // top-left of the text area, window coordinates
  float line_height = 0;  // height of one visual line
  float scroll_x = 0;     // horizontal scroll of a one-line field, added to x before hit testing
  // The width the field's text area took at its last layout (0 until laid out); the next render
  // wraps a multi-line field at it, so wrapping lags one layout behind a resize.
  float width = 0;
  float height = 0;  // line height × max(rows, 1)
  // The text area's bounds at the last prepaint; set only once the field had laid-out lines.
  std::optional<QRectF> text_bounds;
  // Shaped rows of the last render, reused while a row's text and runs stay the same.
  std::shared_ptr<RowCache> row_cache;
  // The text revision the lines were split from (0: unknown), and what the render pass keeps
  // between frames to redo only what changed.
  std::uint64_t revision = 0;
  std::shared_ptr<RenderMemo> memo;

  bool empty() const { return lines.empty(); }
};

// The index of the last line whose `line_start` is not after `offset` (0 when none is); the
// record must not be empty.
std::size_t line_index_at(const LayoutRecord& record, std::size_t offset);
std::size_t line_index_at(const std::vector<LayoutLine>& lines, std::size_t offset);

// The x of the first glyph of `line` whose index is at or after `index`, else the line's width.
float x_at_index(const LayoutLine& line, std::size_t index);

// The caret line's top (line index × line height) and height; none while the record is empty.
std::optional<std::pair<float, float>> caret_y(const LayoutRecord& record, std::size_t head);

// The byte offset nearest to a window point, as a mouse press places the caret: the line under
// the point (clamped to the first and last), then the glyph boundary closest to its x (the earlier
// one on a tie; past the last glyph's middle, the line's end). Not snapped to a character
// boundary: the text does that. None while the record is empty.
std::optional<std::size_t> position_at_point(const LayoutRecord& record, QPointF point);

// The caret-sized rectangle at `offset` for the platform's candidate window: 1.5 px wide and one
// line tall, x relative to `element_origin` minus the scroll. None while the record is empty.
std::optional<QRectF> caret_rect_at(const LayoutRecord& record, std::size_t offset,
                                    QPointF element_origin);

// The rectangles that paint the byte range [start, end) over `lines`: one per line the range
// covers, from the x of its first byte on the line to the x of its last (the line's width when it
// goes on), at origin.y + `top_offset` + line index × `line_height`, `height` tall. A range that
// ends at a line's start gives nothing on that line; an empty range gives nothing.
std::vector<QRectF> selection_rects(const std::vector<LayoutLine>& lines, std::size_t start,
                                    std::size_t end, QPointF origin, float line_height,
                                    float top_offset, float height);

// Fills the rectangles of `selection_rects` in `colour`, without border or rounding.
void paint_selection(QPainter& painter, const std::vector<LayoutLine>& lines, std::size_t start,
                     std::size_t end, QPointF origin, float line_height, const QColor& colour,
                     float top_offset, float height);

}  // namespace korvo::gui::text_input
