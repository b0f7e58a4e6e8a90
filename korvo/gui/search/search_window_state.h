// korvo/gui/search/search_window_state.h — whether the session search is open, and its field.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::search {

struct SearchWindow {
  bool open = false;
  TextField search;
};

}  // namespace korvo::gui::search
