/*
 * Builds the menu afresh from the current consent on each call. Each entry pairs a label with a
 * plain function that gets the view when it runs, so the entries keep no state of their own.
 */
#include "korvo/gui/search/search_menu.h"

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::search {
namespace {

// An update that runs already is not started again.
void refresh(KorvoView& v, korvo_ui::Context&) { spawn_index_update(v); }

void toggle_sources(KorvoView& v, korvo_ui::Context&) {
  SearchPage& page = v.pages.get<SearchPage>();
  page.sources_open = !page.sources_open;
  // Disarms on opening and on closing, so an armed delete never carries over from one showing of
  // the panel to the next.
  page.delete_armed = false;
}

void close_page(KorvoView& v, korvo_ui::Context&) { v.pages.get<SearchWindow>().open = false; }

}  // namespace

std::vector<SearchMenuEntry> search_menu_entries(const KorvoView& v) {
  std::vector<SearchMenuEntry> entries;
  if (v.settings.index_agents) {
    entries.push_back({"Refresh", &refresh});
    entries.push_back({"Sources", &toggle_sources});
  }
  entries.push_back({"Close", &close_page});
  return entries;
}

}  // namespace korvo::gui::search
