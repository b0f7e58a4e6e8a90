// korvo/gui/window/pane_context_menu.h — the menu a right press on the terminal grid opens (the
// workspace menu with a pane target). The right-button handler calls it when Control is not held;
// the menu's entries come with the workspace menu itself, so for now the press opens nothing.
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// `has_selection`: a selection of more than one cell exists (it enables the copy entry).
void open_pane_context_menu(KorvoView& view, bool has_selection, korvo_ui::Context& cx);

}  // namespace korvo::gui
