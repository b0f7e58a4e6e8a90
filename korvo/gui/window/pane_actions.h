// korvo/gui/window/pane_actions.h — the window's copy and paste commands over the terminal panes,
// as action handlers on the root: a page of the Browser that has the keyboard takes them first;
// otherwise copying puts the grid selection on the clipboard, pasting
// sends the clipboard's images or text to the pane. UI thread.
//   attach_pane_actions(view, root);  // the root render's window actions
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui {

class KorvoView;

void attach_pane_actions(KorvoView& view, korvo_ui::Element& root);

}  // namespace korvo::gui
