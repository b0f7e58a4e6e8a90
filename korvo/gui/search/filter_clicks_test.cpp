/*
 * Tests the filter clicks at both layers. The first tests pass bare state records and a counting
 * FilterCalls, to check which fields change and which call is made how often. The last one runs
 * the window handlers on a real window and reads the same fields, along with the folder picker's
 * flag, from its pages.
 */
#include "korvo/gui/search/filter_clicks.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/stats/stats_page_state.h"

#include <gtest/gtest.h>

#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

// Counts the calls instead of acting on them, so a test can show both that the right one ran and
// that the others did not.
struct CountedCalls final : search::FilterCalls {
  int pickers = 0, searches = 0, reloads = 0;
  void open_folder_picker() override { ++pickers; }
  void run_search() override { ++searches; }
  void reload_statistics() override { ++reloads; }
};

TEST(FilterClicks, OpenWorkspaceClosesTheDropdownsBeforeThePicker) {
  HomeState home;
  // Set so that the test can tell clearing the dropdowns from closing the page.
  home.open = true;
  home.open_dropdown = DropdownKind::Workspace;
  home.dismissed_dropdown = DropdownKind::Agent;
  home.query = "proj";
  CountedCalls calls;
  search::open_workspace_from_home(home, calls);
  EXPECT_FALSE(home.open_dropdown);
  EXPECT_FALSE(home.dismissed_dropdown);
  EXPECT_EQ(home.query, "");
  EXPECT_TRUE(home.open) << "the home page stays";
  EXPECT_EQ(calls.pickers, 1);
  // Counts only go up, so a sum of 0 means that neither call was made.
  EXPECT_EQ(calls.searches + calls.reloads, 0);
}

TEST(FilterClicks, AllMachinesClearsTheSearchFilterAndSearchesOnce) {
  search::SearchPage search{.machine = "box"};
  CountedCalls calls;
  search::show_all_search_machines(search, calls);
  EXPECT_FALSE(search.machine);
  EXPECT_EQ(calls.searches, 1);
  EXPECT_EQ(calls.pickers + calls.reloads, 0);
}

TEST(FilterClicks, EveryStatisticsPickReloadsAndKeepsTheOtherFilters) {
  const struct {
    const char* name;
    std::optional<std::string> before;
    // Picks are made in order on one record. In "the same machine twice" the filter goes from none
    // to box and stays box, yet two reloads are expected, one for each pick.
    std::vector<std::optional<std::string>> picks;
    std::optional<std::string> after;
  } kCases[] = {
      {"a machine", std::nullopt, {"box"}, "box"},
      {"the same machine twice", std::nullopt, {"box", "box"}, "box"},
      {"all machines", "box", {std::nullopt}, std::nullopt},
      {"another machine", "box", {"mini"}, "mini"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    stats::StatsPage stats;
    // Stands for the page's other settings: a pick that reset the whole record would lose it.
    stats.utc_offset_seconds = 3600;
    stats.machine = c.before;
    CountedCalls calls;
    for (const auto& pick : c.picks) {
      // Opened again before each pick, since the pick before it has closed the menu.
      stats.machine_menu_open = true;
      search::pick_stats_machine(stats, pick, calls);
      EXPECT_FALSE(stats.machine_menu_open);
    }
    EXPECT_EQ(stats.machine, c.after);
    EXPECT_EQ(stats.utc_offset_seconds, 3600);
    // The cast keeps the comparison between signed numbers, as size() is unsigned.
    EXPECT_EQ(calls.reloads, static_cast<int>(c.picks.size()));
    EXPECT_EQ(calls.pickers + calls.searches, 0);
  }
}

// On a window the clicks reach its own pages: the folder picker opens over the home page.
TEST(FilterClicks, OnAWindowTheyChangeItsPages) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(800, 600));
  w.view->pages.get<HomeState>().open_dropdown = DropdownKind::Model;
  w.view->pages.get<HomeState>().query = "so";
  w.view->pages.get<search::SearchPage>().machine = "box";
  w.view->pages.get<stats::StatsPage>().machine_menu_open = true;
  // All three handlers run in one update, and the checks follow once it is over.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    search::on_home_open_workspace(v, cx);
    search::on_search_all_machines(v, cx);
    // The string is a temporary that is gone after this call, so the page must hold a copy for the
    // check on "mini" to work.
    search::on_stats_machine_option(v, cx, std::string("mini"));
  });
  EXPECT_FALSE(w.view->pages.get<HomeState>().open_dropdown);
  EXPECT_EQ(w.view->pages.get<HomeState>().query, "");
  EXPECT_TRUE(w.view->overlays.folder_picker_open);
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().machine);
  EXPECT_EQ(w.view->pages.get<stats::StatsPage>().machine, "mini");
  EXPECT_FALSE(w.view->pages.get<stats::StatsPage>().machine_menu_open);
}

}  // namespace
}  // namespace korvo::gui
