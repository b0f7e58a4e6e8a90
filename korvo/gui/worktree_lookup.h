// korvo/gui/worktree_lookup.h — which of a workspace's git worktrees holds a path: a path on this
// computer, or one given relative to a home folder ("~/…") that may come from another machine
// whose home differs. A session-view worker asks after fetching the worktrees from the daemon.
//   auto tree = worktree_for_path(worktrees, "~/src/app/lib.rs");  // "/home/me/src/app"
// Absolute paths are resolved on the file system: worker threads only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo_client/control_layout.h"

namespace korvo::gui {

// The path of the best worktree for `path` (trimmed of white space), as the daemon listed it.
// The repository's main checkout (`main`) is never matched. "~/" paths match by their tail: the
// worktree whose path ends with the longest leading folders of the rest wins. Other paths match
// the deepest worktree that contains them, compared in canonical form. Ties go to the worktree
// listed later; no match is nullopt.
std::optional<std::string> worktree_for_path(
    std::span<const korvo_client::control::WorktreeInfo> worktrees, std::string_view path);

}  // namespace korvo::gui
