#include "korvo/gui/search/search_window.h"

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_keys.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/window/shell/update_check.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::search {
namespace {

using korvo_ui::Element;

std::string_view search_id(const KorvoView& v) {
  return v.pages.get<SearchWindow>().open ? "korvo-page-search" : "";
}
std::string_view stats_id(const KorvoView& v) {
  return v.pages.get<StatsWindow>().open ? "korvo-page-stats" : "";
}

Element render_search(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  const auto& session = v.pages.get<session_view::SessionWindow>();
  if (session.open && session.id) {
    Element page = session_view::render_in_window(v, window);
    attach_check_for_updates(v, page);
    return page;
  }
  return korvo_ui::div();
}

Element render_stats(KorvoView&, korvo_ui::Window&, const PageLayout&) { return korvo_ui::div(); }

// The statistics have no keys of their own yet.
void ignore_key(KorvoView&, const korvo_ui::KeyDownEvent&, korvo_ui::Context&) {}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<SearchPage>();
  pages.make<StatsPage>();
  pages.make<SearchWindow>(SearchWindow{
      .search = make_text_field(in.app, in.settings, in.theme,
                                {"Search sessions by title, folder or branch", false, false})});
  pages.make<StatsWindow>();
}

MainAreaPage search_page() {
  return {.open_id = &search_id, .render = &render_search, .keys = &search_key};
}

MainAreaPage stats_page() {
  return {.open_id = &stats_id, .render = &render_stats, .keys = &ignore_key};
}

void reset_window(KorvoView& v) {
  v.pages.get<SearchWindow>().open = false;
  v.pages.get<StatsWindow>().open = false;
}

}  // namespace korvo::gui::search
