// korvo/gui/text_input/field_gutter.h — what a multi-line field's gutter shows this frame, from
// the rows its render pass just laid out: the width its line numbers need, a label on the first
// row of each line (the caret's line in `fg`, the others `muted`), the caret line's band, and
// the change marks against the field's base (changed lines as `ok` bars, removals as `alert`
// triangles) mapped from lines to rows. Only the labels near the view are shaped.
//   GutterData g = field_gutter(*field.layout, snap, theme, font, field.diff_hunks());
// UI thread only (labels are shaped with QTextLayout through the record's row cache).
#pragma once

#include <cstddef>

#include "korvo/gui/line_diff.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/gutter_paint.h"
#include "korvo/gui/text_input/text_render.h"
#include "korvo/gui/text_input/text_shaping.h"

namespace korvo::gui::text_input {

// Room right of the line numbers, where the change marks stand.
inline constexpr float kGutterPadding = 14.0f;

// max(digits of `last_line`, 2) × the width of "0" + kGutterPadding.
float gutter_width(std::size_t last_line, const ShapeFont& font);

// The gutter of the rows in `layout` as the pass that returned `snap` left them; `changes` null
// draws no marks. Uses the record's row cache for the labels.
GutterData field_gutter(LayoutRecord& layout, const TextPaintSnapshot& snap,
                        const style::Theme& theme, const ShapeFont& font,
                        const line_diff::LineChanges* changes);

}  // namespace korvo::gui::text_input
