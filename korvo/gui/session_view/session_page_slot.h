// korvo/gui/session_view/session_page_slot.h — the agent session page in the main window: opening
// it for an indexed session (from the overview's recent sessions or the search results), closing
// it, and the tick's step that takes loader replies and starts loads of earlier history.
//   session_view::load_transcript(view, session, session_view::PageOrigin::Search, cx);
#pragma once

#include "korvo/gui/session_view/session_view.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::session_view {

// Replaces the window's page state with one for `session` (a loader starts when reading is on
// for its machine), marks the page open and redraws.
void load_transcript(KorvoView& view, korvo_index::IndexedSession session, PageOrigin origin,
                     korvo_ui::Context& cx);
// Closes the page and clears its flags.
void close(KorvoView& view);
// The page inside the search or overview page: what the window hands the page's render.
korvo_ui::Element render_in_window(KorvoView& view, korvo_ui::Window& window);

// The event pump's step: every loader reply on the overview topic, then the check for earlier
// history. True when the page changed.
bool take_transcripts(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::session_view
