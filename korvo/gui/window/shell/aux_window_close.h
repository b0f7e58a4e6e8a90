// korvo/gui/window/shell/aux_window_close.h — the close shortcuts of an auxiliary window (About,
// the UI playground): Close Tab and Close Window dispatched inside its tree close that window, and
// leave the main windows alone. Its render attaches them to its root. UI thread.
//   Element root = div().size_full();  close_on_close_actions(root);
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui {

// Both actions close the window that dispatched them, once the dispatch is over (a window must
// not be closed from inside its own event).
void close_on_close_actions(korvo_ui::Element& root);

}  // namespace korvo::gui
