// korvo/gui/search/filter_clicks.h — three clicks that other pages bind: the home page's
// "Open Workspace…" item, the search page's "All machines" chip and an item of the statistics
// page's machine menu. Each changes its page's filter, then hands over to the page's own call
// (the folder picker, the search, the statistics reload), which FilterCalls names so that the
// rule stands apart from the pages behind it.
//   item.on_click(view_click(v.self, on_home_open_workspace));
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/stats/stats_page_state.h"

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
struct HomeState;
}  // namespace korvo::gui

namespace korvo::gui::search {

// What the clicks hand over to once their page's filter is set.
class FilterCalls {
 public:
  virtual ~FilterCalls() = default;
  virtual void open_folder_picker() = 0;
  virtual void run_search() = 0;
  virtual void reload_statistics() = 0;
};

// No dropdown stays open or marked as dismissed and the filter text goes, so that the picker
// gets the keys; then the folder picker opens.
void open_workspace_from_home(HomeState& home, FilterCalls& calls);
// Every machine again; the page's other filters stay. Searches once.
void show_all_search_machines(SearchPage& search, FilterCalls& calls);
// `machine` is the item's, copied when the menu was built (none for "All machines"). Closes the
// menu and reloads, also when the machine was already the filter.
void pick_stats_machine(stats::StatsPage& stats, const std::optional<std::string>& machine,
                        FilterCalls& calls);

// The same clicks on a main window ("korvo-home-open-workspace", "korvo-search-machine-all",
// "korvo-stats-machine-option"): its pages and calls, then a redraw.
void on_home_open_workspace(KorvoView& view, korvo_ui::Context& cx);
void on_search_all_machines(KorvoView& view, korvo_ui::Context& cx);
void on_stats_machine_option(KorvoView& view, korvo_ui::Context& cx,
                             const std::optional<std::string>& machine);

}  // namespace korvo::gui::search
