// korvo/gui/style/field_frame.h — the frame every single-line text field sits in: a recessed,
// rounded box with a 1 px border that turns stronger while the field has keyboard focus; the
// form row that puts a caption over a framed input; and the search field with its leading icon.
// The text input itself (caret, selection, editing) draws itself; these builders only place it,
// and the caller decides and passes the focus.
//   framed_field("korvo-relay-host", "Host", focused, theme, host_input, 28, 11)
//   search_field("korvo-diff-search", focused, theme, query_input, 26, 14)
#pragma once

#include <string>

#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// An empty frame (no id): a horizontal flex row at least `height` px tall with 0.5 rem padding
// left and right, corners rounded with the corner-radius setting G, background `panel_dim`, and a
// 1 px border in `border_strong` when `focused`, else `border` (the only difference focus makes).
// The pointing-hand cursor. Content taller than `height` makes the frame taller.
korvo_ui::Element field_frame(bool focused, const Theme& theme, float height);

// A form row: the caption (at `caption_size`, `muted`) over a frame that centres `input`
// vertically; the row carries `id` (see labelled_field).
korvo_ui::Element framed_field(std::string id, std::string_view caption, bool focused,
                               const Theme& theme, korvo_ui::Element input, float height,
                               float caption_size);
// The same with the input's element taken from its view.
korvo_ui::Element framed_field(std::string id, std::string_view caption, bool focused,
                               const Theme& theme, InputView& input, float height,
                               float caption_size);

// A frame with `id`: the "search" icon (`icon_size` square, `muted`), 0.5 rem gap, then a holder
// that takes the rest of the row and may shrink below the input's natural width (minimum width 0),
// so a narrow field keeps its icon instead of widening.
korvo_ui::Element search_field(std::string id, bool focused, const Theme& theme, InputView& input,
                               float height, float icon_size);
korvo_ui::Element search_field(std::string id, bool focused, const Theme& theme,
                               korvo_ui::Element input, float height, float icon_size);

}  // namespace korvo::gui::style
