/*
 * Carries out three filter clicks in two layers. The inner functions change a page's state record
 * and then make one FilterCalls call, so they run without a window. The on_ handlers fetch the
 * record from the view, pass a WindowFilterCalls that forwards to the window's pages, and ask for
 * a redraw last. State is written before the call, so whatever the call starts finds the new
 * filter.
 */
#include "korvo/gui/search/filter_clicks.h"

#include "korvo/gui/home/home_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_ui/entity.h"

namespace korvo::gui::search {
namespace {

// The window's own pages behind the clicks.
class WindowFilterCalls final : public FilterCalls {
 public:
  // Keeps references only, so an object must not outlive the click that made it; the handlers
  // below hold it on the stack.
  WindowFilterCalls(KorvoView& view, korvo_ui::Context& cx) : view_(view), cx_(cx) {}
  // Without gui:: the name would find this method itself, which takes no arguments.
  void open_folder_picker() override { gui::open_folder_picker(view_, cx_); }
  void run_search() override { calls::run_search(view_); }
  void reload_statistics() override { calls::open_index(view_); }

 private:
  KorvoView& view_;
  korvo_ui::Context& cx_;
};

}  // namespace

void open_workspace_from_home(HomeState& home, FilterCalls& calls) {
  home.open_dropdown.reset();
  home.dismissed_dropdown.reset();
  home.query.clear();
  calls.open_folder_picker();
}

void show_all_search_machines(SearchPage& search, FilterCalls& calls) {
  search.machine.reset();
  calls.run_search();
}

void pick_stats_machine(stats::StatsPage& stats, const std::optional<std::string>& machine,
                        FilterCalls& calls) {
  stats.machine = machine;
  stats.machine_menu_open = false;
  calls.reload_statistics();
}

void on_home_open_workspace(KorvoView& view, korvo_ui::Context& cx) {
  WindowFilterCalls calls(view, cx);
  open_workspace_from_home(view.pages.get<HomeState>(), calls);
  cx.notify();
}

void on_search_all_machines(KorvoView& view, korvo_ui::Context& cx) {
  WindowFilterCalls calls(view, cx);
  show_all_search_machines(view.pages.get<search::SearchPage>(), calls);
  cx.notify();
}

void on_stats_machine_option(KorvoView& view, korvo_ui::Context& cx,
                             const std::optional<std::string>& machine) {
  WindowFilterCalls calls(view, cx);
  pick_stats_machine(view.pages.get<stats::StatsPage>(), machine, calls);
  cx.notify();
}

}  // namespace korvo::gui::search
