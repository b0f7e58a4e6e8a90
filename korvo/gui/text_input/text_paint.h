// korvo/gui/text_input/text_paint.h — the text area's two canvas steps: the prepaint that records
// where the text was laid out (for hit testing and the platform's geometry queries) and the paint
// that draws the band, find marks, selection, text, composition underline and caret from the
// render pass's snapshot. Only the lines inside the painter's clip are drawn, so a long document
// costs what is on screen.
//   auto area = text_area_element(std::move(snapshot), field.layout);
#pragma once

#include "korvo/gui/text_input/text_layout_record.h"
#include "korvo/gui/text_input/text_render.h"
#include "korvo_ui/element.h"

#include <QtCore/QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace korvo::gui::text_input {

// Prepaint: once the field holds laid-out lines, `bounds` become its last text bounds, the text
// origin and the width it occupies (which the next render wraps and scrolls at); before that
// the record is left alone.
void text_input_bounds_record(LayoutRecord& layout, const QRectF& bounds);

// Paint of `lines` (the record's, as this frame's render stored them), clipped to `bounds`: the
// text origin is (x − scroll, y). The current-line band spans the bounds and does not scroll; the
// caret is a 1.5 px bar, one line tall, with 2 px corners, drawn where the first glyph at or after
// the caret stands (the line's end when none does); a caret before the first line's start is not
// drawn.
void text_input_text_paint(QPainter& painter, const QRectF& bounds, const TextPaintSnapshot& snap,
                           const std::vector<LayoutLine>& lines);

// Prepaint, after the bounds are recorded: when the window shows rows of the text area that the
// render did not shape (the view moved by more than a screen since the last frame, as a jump to
// the end does), shapes them from `text`, the field's text that this frame's render showed, so
// that they are drawn in this frame. `snap` learns the rows that now carry glyphs.
void shape_rows_in_view(LayoutRecord& layout, TextPaintSnapshot& snap, const SharedText& text,
                        const QRectF& bounds, double window_height);

// The text area: a canvas at full width and the text's height running the steps above; `text`
// is the field's text, for the prepaint's shaping.
korvo_ui::Element text_area_element(TextPaintSnapshot snap, std::shared_ptr<LayoutRecord> layout,
                                    std::shared_ptr<const SharedText> text);

}  // namespace korvo::gui::text_input
