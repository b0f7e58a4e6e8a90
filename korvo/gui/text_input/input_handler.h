// korvo/gui/text_input/input_handler.h — wires a TextInput to the element that shows it: focus,
// the "Input" key context, the key table ahead of the window's bindings, and the platform's text
// entry (typed text, input-method commits and compositions, the input method's queries).
//   auto area = korvo_ui::div().id("korvo-chat-input");
//   attach_input(area, field, window);   // in the field's render, every frame
// UI thread only.
#pragma once

#include "korvo/gui/text_input/text_input.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/input_handler.h"
#include "korvo_ui/window.h"

#include <memory>

namespace korvo::gui::text_input {

// The field as the platform's text entry sees it: UTF-16 ranges in, the field's operations out.
// A masked field tells the input method to hide, not learn and not predict, and gives it only
// the "*" form of its text.
class TextInputHandler final : public korvo_ui::InputHandler {
 public:
  explicit TextInputHandler(korvo_ui::Entity<TextInput> field) : field_(std::move(field)) {}

  RangeText range_text(korvo_ui::Utf16Range range) override;
  std::size_t text_length() override;
  Selection selection() override;
  std::optional<korvo_ui::Utf16Range> composition() override;
  void commit(std::optional<korvo_ui::Utf16Range> range, std::string_view text) override;
  void compose(std::optional<korvo_ui::Utf16Range> range, std::string_view text,
               std::optional<korvo_ui::Utf16Range> selected) override;
  void end_composition() override;
  std::optional<QRectF> caret_rect(korvo_ui::Utf16Range range, QRectF element_bounds) override;
  std::optional<std::size_t> index_at_point(QPointF point) override;
  korvo_ui::InputHints hints() override;

 private:
  korvo_ui::Entity<TextInput> field_;
};

// The field's wiring for one frame, called by its render: gives `element` the field's focus
// handle and key context, runs the key table before the window's bindings (a press the table does
// not take goes on to them), makes the element the field's platform text entry, redraws `window`
// when the field notifies, joins the blink timer and shows the caret at once when the focus came
// or went.
void attach_input(korvo_ui::Element& element, const korvo_ui::Entity<TextInput>& field,
                  korvo_ui::Window& window);

}  // namespace korvo::gui::text_input
