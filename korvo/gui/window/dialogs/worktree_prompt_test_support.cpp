/*
 * Assigns a ready-made DeleteWorktree record to the view's prompt directly, so no menu command,
 * git repository or daemon reply is involved.
 */
#include "korvo/gui/window/dialogs/worktree_prompt_test_support.h"

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

void show_delete_worktree_prompt(KorvoView& v) {
  v.menu_prompt = InlineDialog{
      DeleteWorktree{"/home/ana/work/korvo-wt", "local", "2", "korvo-wt", "pi", true},
      "Delete Worktree", "", ""};
}

}  // namespace korvo::gui::testing
