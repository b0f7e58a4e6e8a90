// korvo/gui/history/history_tab_state.h — the right sidebar's History tool as the window keeps
// it: when it last loaded (none: it loads again the next time it is drawn) and its commits.
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/history/history_state.h"

namespace korvo::gui::history {

struct HistoryTab {
  std::optional<std::chrono::steady_clock::time_point> loaded_at;
  history::HistoryState state;  // the commit list and detail the event pump keeps
};

}  // namespace korvo::gui::history
