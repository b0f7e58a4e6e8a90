// korvo/gui/window/palette/palette_test_support.h — a key press as the palette, quick open and the
// search page's key handlers receive it, for their tests.
//   palette_key(v, palette_press("j", true), cx);
#pragma once

#include <string>
#include <utility>

#include "korvo_ui/events.h"

namespace korvo::gui::testing {

inline korvo_ui::KeyDownEvent palette_press(std::string name, bool control = false) {
  korvo_ui::KeyDownEvent e;
  e.keystroke.key = std::move(name);
  e.keystroke.modifiers.control = control;
  return e;
}

}  // namespace korvo::gui::testing
