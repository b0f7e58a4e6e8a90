// korvo/gui/window/view/page_navigation.h — which page the main area shows and how the pages close:
// the first page of the window's parts whose flag is set (window_parts.h), whether a work page
// shares the main area with the panes, the area a page is given, and closing every page with the transient state that
// belongs to them. Navigations call close_transient_ui first, so that one page's leftovers never
// show on the next. UI thread.
//   close_transient_ui(view);  view.pages.get<overview::OverviewWindow>().open = true;
#pragma once

#include <string_view>

namespace korvo::gui {

class KorvoView;
struct MainAreaPage;
struct PageArea;
struct PageLayout;

// The page the main area shows; none: the panes.
const MainAreaPage* shown_page(const KorvoView& view);
// Its element id ("korvo-page-…"); empty for the panes.
std::string_view shown_page_id(const KorvoView& view);
// A work page (one that shares the main area with the panes) is open, shown or not.
bool work_page_open(const KorvoView& view);
// The area the shown page is given: beside the panes or above them while a work page shares the
// main area with them, else the whole main area.
PageArea page_area(const KorvoView& view, const PageLayout& layout);

// Closes every page and the transient state that belongs to them, so that the main area shows
// the panes again; the split axis stays.
void close_transient_ui(KorvoView& view);

}  // namespace korvo::gui
