// korvo/gui/overview/overview_actions.h — what the overview's clicks do, and the read of its recent
// sessions. Each listener holds a copy of its row, taken when the page was drawn; the action runs
// on the UI thread with the view and redraws it. Work that blocks starts its own worker.
//   open_session(view, cx, session);   // a RECENT SESSIONS row
#pragma once

#include "korvo/ui_state.h"
#include "korvo_ui/entity.h"

namespace korvo_index::model {
struct IndexedSession;
}  // namespace korvo_index::model

namespace korvo::gui {
class KorvoView;
namespace tolka_chat {
struct ChatThread;
}  // namespace tolka_chat
}  // namespace korvo::gui

namespace korvo::gui::overview {

// The ten newest titled sessions of index.db, read while indexing is on and the overview is open
// (UI thread: one short local query). A failure keeps the rows shown and logs "home: could not
// read the session index: {}".
void read_session_index(KorvoView& view);

// A RECENT SESSIONS row: the agent session page opens on it with "Home" as the way back, in the
// overview's place.
void open_session(KorvoView& view, korvo_ui::Context& cx,
                  korvo_index::model::IndexedSession session);

// The close button: the agent picker and the home prompt's status close, the overview with its
// sessions, reply box and agent session page goes, and the session list is read again. The other
// pages, menus and popovers stay as they are.
void close_overview(KorvoView& view, korvo_ui::Context& cx);

// A PINNED or RECENT WORKSPACES row: opens the workspace on its machine's daemon on a worker; one
// of another session or of a machine no longer saved is refused with a toast.
void open_workspace(KorvoView& view, korvo_ui::Context& cx, const settings::SavedWorkspace& entry);

// LATEST FROM TOLKA and an OPEN WORK row: the chat page shows that conversation.
void open_chat(KorvoView& view, korvo_ui::Context& cx, const tolka_chat::ChatThread& thread);

// "Open Search": the session search page (with indexing off it asks for it, this computer
// ticked).
void open_search(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::overview
