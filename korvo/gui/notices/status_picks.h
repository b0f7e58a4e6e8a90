// korvo/gui/notices/status_picks.h — the window's side of the menu-bar status item: each tick it
// hands the item the agents of every visible endpoint and the session's pinned workspaces, then
// carries out the picks made in the item's menu since the last tick. A pick that needs an
// endpoint the window does not have yet waits for it for up to 20 s.
//   sync_status_picks(view, cx);  // the pump's menu-bar step
#pragma once

#include "korvo/gui/menubar/status_model.h"

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::notices {

// The agents of the visible endpoints in the window's order (the window's own list for the
// endpoint on show, a link's list for the others), the pinned workspaces of the window's session
// and the window's energy flag.
menubar::StatusModel window_status_model(const KorvoView& view);

// Syncs the item (shown while `menu_bar` is on), carries out the picks in order (a quit drops
// the rest and the pending opens), then the pending workspace open: at once on this computer or
// a machine of the window's list, else once 20 s have passed. Reports a change when a pick acted.
bool sync_status_picks(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::notices
