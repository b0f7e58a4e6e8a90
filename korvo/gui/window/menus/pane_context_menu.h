// korvo/gui/window/menus/pane_context_menu.h — the menu a right press on the terminal grid opens
// when Control is not held: copy, paste, splits, fork, rename, move and the tab commands, acting on
// the daemon's focused pane.
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// `has_selection`: a selection of more than one cell exists (it offers "Copy"). "Fork to New
// Pane" is offered when the focused pane runs an agent.
void open_pane_context_menu(KorvoView& view, bool has_selection, korvo_ui::Context& cx);

}  // namespace korvo::gui
