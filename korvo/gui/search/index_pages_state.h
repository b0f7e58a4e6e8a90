// korvo/gui/search/index_pages_state.h — the records of the two pages that read the transcript
// index of one machine (its name) or of all of them (none): search, and statistics, which keeps
// the local clock's offset from UTC that its days are counted in.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo_index/model.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::search {

struct SearchPage {
  std::optional<std::string> machine;
  std::vector<korvo_index::model::IndexedSession> results{};
  std::size_t selected = 0;
  bool refresh_running = false;  // the index is being refreshed for the page
  korvo_ui::ScrollHandle list{};
  // The window's transcript index update: whether one runs, and when the last one ended.
  bool index_update_running = false;
  std::optional<std::chrono::steady_clock::time_point> index_updated_at{};
};
struct StatsPage {
  std::int32_t utc_offset_seconds = 0;
  bool machine_menu_open = false;
  std::optional<std::string> machine;
};

}  // namespace korvo::gui::search
