// korvo/gui/dropped_path.h — a path typed or dropped on a pane, turned into a path inside one of
// the workspace's known folders (its worktrees): a home-relative path, which may come from
// another machine, is matched by its tail; any other path by the folder that contains it.
//   resolve_dropped_path(worktrees, "~/src/app/lib.rs");  // "/home/ann/src/app/lib.rs"
// Reads the file system (canonical paths): not on the UI thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "korvo_client/control_layout.h"

namespace korvo::gui {

// The trimmed text's path in the known folder that matches it: for "~/rest", the matching
// folder joined with what the match left of rest; for any other text, the text itself when a
// folder contains it. The trimmed text unchanged when no folder matches.
std::string resolve_dropped_path(std::span<const korvo_client::control::WorktreeInfo> worktrees,
                                 std::string_view text);

}  // namespace korvo::gui
