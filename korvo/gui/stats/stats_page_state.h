// korvo/gui/stats/stats_page_state.h — the statistics page's record: the window of days and the
// machine (none: all) it shows, its menus, the local clock's offset from UTC that its days are
// counted in, the last statistics read and the index handle kept for the next read, the newest
// read's number, and the last read's failure. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/stats/usage_stats.h"
#include "korvo_index/store.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::stats {

struct StatsPage {
  std::int64_t utc_offset_seconds = 0;  // read when the page opens
  bool machine_menu_open = false;
  std::optional<std::string> machine;
  UsageRange window = UsageRange::Week;
  bool menu_open = false;  // the header's actions menu
  // The last statistics read; none until a read succeeds, kept when a later one fails.
  std::optional<UsageStats> stats;
  // Opened by the first read and kept; opened again when a window of the process deleted the
  // file since (korvo_index::store::wipe_generation()). Lent to a running read, none meanwhile.
  std::optional<korvo_index::Index> index;
  std::uint64_t index_generation = 0;
  // Counts the reads started, so that the result of one that a newer read overtook is dropped.
  std::uint64_t load_generation = 0;
  // The display text of the last read's failure; none after a read that worked.
  std::optional<std::string> error;
  korvo_ui::ScrollHandle scroll;
};

}  // namespace korvo::gui::stats
