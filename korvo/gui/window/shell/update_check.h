// korvo/gui/window/shell/update_check.h — a check for updates on a window's own updater: the
// check starts and the update window opens (or comes forward) with it. The root carries the
// action, and so does the agent session page. UI thread.
//   attach_check_for_updates(view, page);
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui {

class KorvoView;

// Starts a check on the window's own updater and opens the update window with it.
void with_updater(KorvoView& view);
// `CheckForUpdates` on `element`: with_updater, then a redraw.
void attach_check_for_updates(KorvoView& view, korvo_ui::Element& element);

}  // namespace korvo::gui
