// korvo/gui/search/index_pages_state.h — the session search page's record: its filter of one
// machine (its name) or of all of them (none), its results, the window's index update marks and
// the consent and sources panel's flags, which the statistics page shows too.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "korvo_index/model.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::search {

struct SearchPage {
  // The filter: one machine (none: all) and one agent kind (none: both).
  std::optional<std::string> machine;
  std::optional<korvo_index::model::Agent> agent{};
  std::string query{};                                        // the text of the last search
  std::vector<korvo_index::model::IndexedSession> results{};  // of the last search that worked
  std::size_t selected = 0;
  std::uint64_t total = 0;  // titled sessions of every machine at that search; 0 when unknown
  // The last update failure of each machine, and under "index" the last failure to open or search
  // the index, in the keys' byte order.
  std::map<std::string, std::string> index_errors{};
  bool menu_open = false;
  // The consent and sources panel is shown in place of the results (the statistics page's too).
  bool sources_open = false;
  bool delete_armed = false;  // "Turn off and delete index" was pressed once
  korvo_ui::ScrollHandle list{};
  // The window's transcript index update: whether one runs, and when the last one ended.
  bool index_update_running = false;
  std::optional<std::chrono::steady_clock::time_point> index_updated_at{};
  // Unticked machines whose rows are still in the index (the delete failed, or an update that was
  // running may write them again): deleted again when the next update starts.
  std::set<std::string> forget_pending{};
  std::uint64_t searches = 0;  // how many searches ran, for the checks that count them
};

}  // namespace korvo::gui::search
