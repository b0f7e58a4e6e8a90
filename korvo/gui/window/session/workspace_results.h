// korvo/gui/window/session/workspace_results.h — the event pump's step for the workspace actions:
// their results (folder listings, workspaces opened, worktrees, terminals, agents started), then
// the pane and worktree actions'.
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

bool apply_workspace_results(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
