// korvo/gui/text_input/field_render.h — how a view draws a TextInput: the field's element for the
// frame (the render pass, its text area canvas, focus, blink, keys, text entry and the pointer),
// the caret placed by a press or a drag, and the handle that the kit's field builders take.
//   auto e = render_text_input(field, window);           // in the host view's render
//   FieldView view(field, window);                       // for the kit's field builders
//   style::search_field("korvo-diff-search", focused, theme, view, 26, 14);
// UI thread only.
#pragma once

#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/text_input/text_render.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/style.h"

#include <QtCore/QPointF>

#include <string>
#include <string_view>

namespace korvo_ui {
class Window;
}

namespace korvo::gui::text_input {

// The field's element for this frame: a full-width row as tall as its text, centring the text
// area (beside the gutter column of line numbers and change marks in a multi-line field that
// shows changes); it tracks the field's focus in the "Input" key context, runs the key table and
// takes the platform's text entry; a left press focuses the field and places the caret (Shift
// extends), a drag extends. Also keeps the field's focus state and blink, and its visible height
// unless the host gives it.
korvo_ui::Element render_text_input(const korvo_ui::Entity<TextInput>& field,
                                    korvo_ui::Window& window);

// What the render pass reads of `field` this frame, in a window `window_height` tall. Brings
// the field's highlight spans up to date (styled in its theme) and, while its gutter is on, its
// change marks; the result points into those caches until the field changes.
RenderInput render_input(TextInput& field, bool focused, double window_height);

// Moves the caret to the position under a window point, as a press or a drag does; the anchor
// stays unless `extend` is false. Nothing before the field was first drawn.
void place_caret(TextInput& field, QPointF point, bool extend, korvo_ui::Context& cx);

// A TextInput as the kit's field builders take it: its element in `window` this frame.
class FieldView final : public style::InputView {
 public:
  FieldView(korvo_ui::Entity<TextInput> field, korvo_ui::Window& window)
      : field_(std::move(field)), window_(window) {}
  korvo_ui::Element element() override { return render_text_input(field_, window_); }

 private:
  korvo_ui::Entity<TextInput> field_;
  korvo_ui::Window& window_;
};

}  // namespace korvo::gui::text_input
