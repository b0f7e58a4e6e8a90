// korvo/gui/search/search_window.h — the session search and the statistics as parts of the main
// window: their records, their pages in the main area and what closing the pages resets of them
// (korvo/gui/window/view/window_parts.h).
#pragma once

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::search {

void make_window_records(PageStates& pages, const RecordInputs& in);
// The search page draws an agent session opened from its results in its place.
MainAreaPage search_page();
MainAreaPage stats_page();
void reset_window(KorvoView& view);

}  // namespace korvo::gui::search
