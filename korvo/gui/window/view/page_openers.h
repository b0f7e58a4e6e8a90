// korvo/gui/window/view/page_openers.h — opening the window's pages that the sidebar's links, the
// palette's commands and the window's actions share: the session search, the statistics, the
// Settings page and the home page. UI thread.
//   open_settings_page(view, cx);
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Closes the other pages and opens the search page: with indexing on the index updates and the
// search runs; without it this computer is added to the indexed machines when none is.
void open_search(KorvoView& view, korvo_ui::Context& cx);
// The statistics page the same way, counting its days in the local clock's offset from UTC.
void open_insights(KorvoView& view, korvo_ui::Context& cx);
// Shows the Settings page without closing the others: the home page and the overview close,
// the search results and the agent session page return to their defaults (an open search page
// stays open and keeps its precedence), the remote-access message empties and the daemon's
// version is asked for.
void open_settings_page(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
