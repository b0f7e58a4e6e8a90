// korvo/gui/stats/stats_window_state.h — whether the statistics page is open.
#pragma once

namespace korvo::gui::stats {

struct StatsWindow {
  bool open = false;
};

}  // namespace korvo::gui::stats
