/*
 * Empties the queue of worker answers and turns each one into a change of the window: a toast, a
 * stored worktree lookup or a second confirmation prompt. Messages are told apart by their variant
 * type, and each branch ends its own handling before the next is tried. The return value says that
 * something arrived, even when the message showed no toast.
 */
#include "korvo/gui/window/panes/pane_results.h"

#include <utility>
#include <variant>

#include <fmt/format.h>

#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {

bool show_pane_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  while (auto message = v.results->panes.rx.try_recv()) {
    changed = true;
    if (auto* lookup = std::get_if<jobs::WorktreeListOutcome>(&*message)) {
      if (!lookup->worktrees) {
        // A failed lookup stores no result, so its pending mark has to be removed here; otherwise
        // the key would still count as being looked up.
        v.core.worktree_pending.erase(lookup->key);
        v.toasts.push(ToastLevel::Error, std::nullopt,
                      fmt::format("couldn't check worktree: {}", lookup->worktrees.error()),
                      cx.app().now());
        continue;
      }
      store_worktree_lookup(v, std::move(lookup->key), std::move(lookup->worktree));
      continue;
    }
    if (auto* blocked = std::get_if<jobs::WorktreeDeleteNotice>(&*message)) {
      if (!blocked->confirm) {
        v.toasts.push(ToastLevel::Error, std::move(blocked->notice),
                      blocked->in_use.value_or(""), cx.app().now());
        continue;
      }
      // The checkout has changes: the person confirms again, and the second pass discards them.
      v.toasts.push(ToastLevel::Error, std::nullopt, std::move(blocked->notice), cx.app().now());
      // The prompt takes copies of the path, endpoint and label. A later notice in the same drain
      // replaces this prompt, though both toasts are pushed.
      v.menu_prompt = InlineDialog{DeleteWorktree{blocked->path, blocked->endpoint,
                                                  blocked->workspace_id, blocked->label,
                                                  std::nullopt, true},
                                   "Delete Worktree Anyway", "", ""};
      continue;
    }
    // The pointer is used untested, so a new kind of message in the variant needs its own branch
    // above. An error takes precedence over a notice.
    auto* outcome = std::get_if<jobs::PaneOutcome>(&*message);
    if (outcome->error) {
      v.toasts.push(ToastLevel::Error, std::nullopt, *std::move(outcome->error), cx.app().now());
    } else if (outcome->notice) {
      v.toasts.push(ToastLevel::Success, std::nullopt, *std::move(outcome->notice),
                    cx.app().now());
    }
  }
  return changed;
}

}  // namespace korvo::gui
