// korvo/gui/search/search_window_state.h — whether the session search and the statistics are open,
// the search field, and the search page's switch that lets the session pages read transcripts.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::search {

struct SearchWindow {
  bool open = false;
  TextField search;
  bool session_reading_consent = false;
};

struct StatsWindow {
  bool open = false;
};

}  // namespace korvo::gui::search
