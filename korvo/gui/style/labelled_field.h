// korvo/gui/style/labelled_field.h — a small caption stacked over a form field, and the
// multi-line text area (a field frame whose content starts at the top) labelled the same way.
// The text lives in the caller's text input; these builders only place its element.
//   labelled_field("korvo-task-title", "Title", theme, std::move(field), 11)
//   labelled_text_area("korvo-task-prompt", "Prompt", focused, theme, prompt_input, 120, 11)
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// A column with `id` and a 0.25 rem gap: the caption (a box at `label_size` in `muted` holding a
// copy of `label`; present, and empty, for an empty label) over `field`.
korvo_ui::Element labelled_field(std::string id, std::string_view label, const Theme& theme,
                                 korvo_ui::Element field, float label_size);

// A field frame at least `min_height` tall whose content starts at the top-left, 0.5 rem below the
// top edge (and 0.5 rem above the bottom), holding the input's element; labelled as above.
korvo_ui::Element labelled_text_area(std::string id, std::string_view label, bool focused,
                                     const Theme& theme, InputView& input, float min_height,
                                     float label_size);

}  // namespace korvo::gui::style
