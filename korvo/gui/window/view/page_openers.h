// korvo/gui/window/view/page_openers.h — opening the window's pages that the sidebar's links, the
// palette's commands and the window's actions share: the overview, the session search, the
// statistics and the Settings page. The parts reach them through page_calls.h. UI thread.
//   open_settings_page(view, cx);  // the parts: open_search(view, cx) (page_calls.h)
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Closes the other pages and opens the overview with the home prompt in it, its chats and its
// refresh (and, with indexing on, the index update and its recent sessions).
void open_overview_page(KorvoView& view, korvo_ui::Context& cx);
// Closes the other pages and opens the search page: with indexing on the index updates and the
// search runs; without it this computer is added to the indexed machines when none is.
void open_search_page(KorvoView& view, korvo_ui::Context& cx);
// The statistics page the same way, counting its days in the local clock's offset from UTC.
void open_insights_page(KorvoView& view, korvo_ui::Context& cx);
// Shows the Settings page without closing the others: the home page and the overview close,
// the search results and the agent session page return to their defaults (an open search page
// stays open and keeps its precedence), the page's status line empties, and the daemon's version
// and the machine list are asked for.
void open_settings_page(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
