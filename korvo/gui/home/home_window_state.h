// korvo/gui/home/home_window_state.h — the home page's text field in the window: the composer's
// prompt (the page's flag and its choices are HomeState's, korvo/gui/home/home_state.h).
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::home {

struct HomeWindow {
  TextField home_prompt;  // "Describe the work…"
};

}  // namespace korvo::gui::home
