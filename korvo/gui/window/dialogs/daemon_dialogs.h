// korvo/gui/window/dialogs/daemon_dialogs.h — the answers of the inline dialogs whose work is a
// request to the endpoint's daemon: renaming a workspace, an agent or the focused pane, moving the
// pane to a tab, and making or deleting a Git worktree. Each checks the typed answer, then starts
// one pane command whose result comes back with a notice. UI thread.
#pragma once

#include <string>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Not empty, at most 40 characters.
void answer_in_daemon(KorvoView& view, korvo_ui::Context& cx, const RenameWorkspace& kind,
                      const std::string& text);
// An empty name clears the agent's name.
void answer_in_daemon(KorvoView& view, korvo_ui::Context& cx, const RenameAgent& kind,
                      const std::string& text);
// An empty name clears the pane's name.
void answer_in_daemon(KorvoView& view, korvo_ui::Context& cx, const RenamePane& kind,
                      const std::string& text);
void answer_in_daemon(KorvoView& view, korvo_ui::Context& cx, const MoveToTab& kind,
                      const std::string& text);
// The new worktree's branch; not empty.
void answer_in_daemon(KorvoView& view, korvo_ui::Context& cx, const NewWorktree& kind,
                      const std::string& text);
// Refused while something still uses files inside the worktree.
void answer_in_daemon(KorvoView& view, korvo_ui::Context& cx, const DeleteWorktree& kind,
                      const std::string& text);

}  // namespace korvo::gui
