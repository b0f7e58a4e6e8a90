// korvo/gui/style/input_view.h — the kit's door to a text input. The text input entity lives in a
// library that itself builds on this kit, so the kit's field builders (the bare text field, the
// field frames, the search field, the labelled fields) take the input through this interface and
// never name the entity. Tests and the gallery pass a stand-in that returns a text element.
//   struct Stub : InputView { korvo_ui::Element element() override { return korvo_ui::text("hi"); }
//   }; auto frame = field_frame(theme, stub, /*focused=*/false);
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui::style {

// A text input as the kit draws it: something that renders its own element each frame (the
// editable line with its caret, selection and placeholder). The kit only places that element; it
// adds the frame, the label and the icons around it.
class InputView {
 public:
  virtual ~InputView() = default;
  // The input's element for this frame. Called once per frame on the UI thread.
  virtual korvo_ui::Element element() = 0;
};

}  // namespace korvo::gui::style
