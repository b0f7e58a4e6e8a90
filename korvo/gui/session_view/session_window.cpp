/*
 * Registers the session page's two records with the window and returns them to the closed state.
 */
#include "korvo/gui/session_view/session_window.h"

#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::session_view {

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<SessionView>();
  pages.make<SessionWindow>();
}

// resume_pending keeps its value, so closing the page does not end a running Continue or Fork.
void reset_window(KorvoView& v) {
  SessionWindow& page = v.pages.get<SessionWindow>();
  page.open = false;
  page.id.reset();
  v.pages.get<SessionView>().close();
}

}  // namespace korvo::gui::session_view
