// korvo/gui/search/search_window_state.h — whether the session search and the statistics are open,
// and the search field.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::search {

struct SearchWindow {
  bool open = false;
  TextField search;
};

struct StatsWindow {
  bool open = false;
};

}  // namespace korvo::gui::search
