// korvo/gui/search/search_menu.h — the entries of the search page's actions menu, in order:
// "Refresh" and "Sources" while indexing is allowed, then "Close". The page menu of the page's
// header (key "search", button korvo-search-menu) draws them and clears the page's `menu_open`
// before an entry runs. UI thread.
//   for (const auto& entry : search_menu_entries(view)) list.add(entry.label, entry.run);
#pragma once

#include <string_view>
#include <vector>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

struct SearchMenuEntry {
  std::string_view label;
  void (*run)(KorvoView& view, korvo_ui::Context& cx);
};

std::vector<SearchMenuEntry> search_menu_entries(const KorvoView& view);

}  // namespace korvo::gui::search
