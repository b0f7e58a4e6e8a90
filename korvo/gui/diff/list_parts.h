// korvo/gui/diff/list_parts.h — what the Changes view's list lines (file_list.cpp) and a file's
// row (file_row.cpp) share: a layer's word in element ids, a small text of one colour, and a
// control's left click that sends a command.
#pragma once

#include <string>
#include <utility>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/diff_model.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::diff {

inline std::string layer_word(diff_model::Layer layer) {
  return std::string(korvo_client::diff::layer_wire_name(layer));
}

inline korvo_ui::Element sized_text(std::string text, float size, style::Rgba color) {
  return korvo_ui::div()
      .flex_shrink_0()
      .text_size(korvo_ui::px(size))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text(std::move(text)));
}

// A click handler that sends `command` on a left click and keeps the row's own click away.
template <class Command>
auto send_on_click(const DiffViewInputs& in, Command command) {
  return [on = in.on, command = std::move(command)](const korvo_ui::ClickEvent& click,
                                                    korvo_ui::EventContext& cx) {
    if (click.down.button != korvo_ui::MouseButton::Left) return;
    cx.stop_propagation();
    if (on) on(command, cx);
  };
}

}  // namespace korvo::gui::diff
