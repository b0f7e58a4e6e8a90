// korvo/gui/window/dialogs/menu_prompt_drop.h — dropping the window's pending inline prompt (the
// rename, new-entry or confirm question), compiled in one file: the prompt's kind is a variant of
// fifteen records, and each file that destroys one in place expands every record's destructor.
//   drop_menu_prompt(view);  // a context menu replaces the question
#pragma once

namespace korvo::gui {

class KorvoView;

// The window has no inline prompt afterwards.
void drop_menu_prompt(KorvoView& view);

}  // namespace korvo::gui
