// korvo/gui/search/search_window.h — the session search as a part of the main window: its records,
// its page in the main area, what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h), and the consent and sources panel that the statistics
// page shows too.
#pragma once

#include "korvo_ui/element.h"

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
void reset_window(KorvoView& view);

// The consent and sources panel ("korvo-search-consent"), its clicks bound to the window.
korvo_ui::Element render_search_consent(KorvoView& view);

}  // namespace korvo::gui::search
