/*
 * Resets the view's optional prompt, which destroys whatever dialog record it holds.
 */
#include "korvo/gui/window/dialogs/menu_prompt_drop.h"

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

void drop_menu_prompt(KorvoView& view) { view.menu_prompt.reset(); }

}  // namespace korvo::gui
