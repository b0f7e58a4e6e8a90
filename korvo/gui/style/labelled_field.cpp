// korvo/gui/style/labelled_field.cpp — the labelled field and the labelled text area.
#include "korvo/gui/style/labelled_field.h"

#include "korvo/gui/style/field_frame.h"

namespace korvo::gui::style {

using korvo_ui::px;
using korvo_ui::rem;

// Stacks a muted caption over a form field in one column. The text area builds a field frame
// around the input's element and hands it to the plain labelled field, so a change to the caption
// or the gap reaches both.
korvo_ui::Element labelled_field(std::string id, std::string_view label, const Theme& theme,
                                 korvo_ui::Element field, float label_size) {
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .child(korvo_ui::div()
                 .text_size(px(label_size))
                 .text_color(to_hsla(theme.muted))
                 .child(korvo_ui::text(std::string(label))))
      .child(std::move(field));
}

korvo_ui::Element labelled_text_area(std::string id, std::string_view label, bool focused,
                                     const Theme& theme, InputView& input, float min_height,
                                     float label_size) {
  // items_start keeps the text at the top when the frame is taller than its content.
  korvo_ui::Element frame =
      field_frame(focused, theme, min_height).items_start().py(rem(0.5)).child(input.element());
  // The id goes to the outer column, not to the frame.
  return labelled_field(std::move(id), label, theme, std::move(frame), label_size);
}

}  // namespace korvo::gui::style
