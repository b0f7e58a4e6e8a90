#include "korvo/gui/window/menu_prompt_drop.h"

#include "korvo/gui/window/inline_dialog.h"
#include "korvo/gui/window/korvo_view.h"

namespace korvo::gui {

void drop_menu_prompt(KorvoView& view) { view.menu_prompt.reset(); }

}  // namespace korvo::gui
