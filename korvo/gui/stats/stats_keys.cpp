// korvo/gui/stats/stats_keys.cpp — the statistics page's keys and the entries of its actions menu.
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_window.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::stats {
namespace {

// An update that runs already is not started again; its end reads the figures again.
void refresh(KorvoView& v) { calls::spawn_index_update(v); }

void show_sources(KorvoView& v) {
  search::SearchPage& search = v.pages.get<search::SearchPage>();
  search.sources_open = true;
  search.delete_armed = false;
}

}  // namespace

std::vector<StatsMenuEntry> stats_menu_entries(const KorvoView& v) {
  std::vector<StatsMenuEntry> entries;
  if (v.settings.index_agents && !v.pages.get<search::SearchPage>().sources_open) {
    entries.push_back({"Refresh", &refresh});
    entries.push_back({"Sources", &show_sources});
  }
  entries.push_back({"Close", &close_stats_page});
  return entries;
}

void stats_page_keys(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  // Command is Ctrl+Shift on Linux; its keys are the window's bindings.
  if (m.super_key || m.control || m.alt) return;
  const std::string& key = e.keystroke.key;
  search::SearchPage& search = v.pages.get<search::SearchPage>();
  const bool figures = v.settings.index_agents && !search.sources_open;
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') {
    if (!figures) return;
    select_window(v, kUsageRanges[static_cast<std::size_t>(key[0] - '1')]);
  } else if (key == "r") {
    if (!figures) return;
    refresh(v);
  } else if (key == "escape" || key == "q") {
    if (search.sources_open && v.settings.index_agents) {
      search.sources_open = false;
      search.delete_armed = false;
    } else {
      close_stats_page(v);
    }
  } else {
    return;
  }
  cx.notify();
}

}  // namespace korvo::gui::stats
