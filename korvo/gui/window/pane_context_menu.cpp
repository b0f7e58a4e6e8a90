#include "korvo/gui/window/pane_context_menu.h"

namespace korvo::gui {

// The workspace menu is built with the window's menus; until then a right press only keeps the
// pointer state the handler already set.
void open_pane_context_menu(KorvoView&, bool, korvo_ui::Context&) {}

}  // namespace korvo::gui
