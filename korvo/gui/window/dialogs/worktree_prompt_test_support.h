// korvo/gui/window/dialogs/worktree_prompt_test_support.h — the Delete Worktree confirmation that a
// pane's blocked worktree removal puts over the window, set on a view for tests that paint it.
// Compiled once, in worktree_prompt_test_support.cpp: assigning the prompt instantiates its
// variant of dialog kinds in full.
//   change([](KorvoView& v) { show_delete_worktree_prompt(v); });
#pragma once

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::testing {

// For the worktree korvo-wt of /home/ana/work on this computer, which agent pi still uses.
void show_delete_worktree_prompt(KorvoView& v);

}  // namespace korvo::gui::testing
