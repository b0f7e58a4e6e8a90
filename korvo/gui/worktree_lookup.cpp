// korvo/gui/worktree_lookup.cpp — the worktree that holds a path, through the folder matches.
#include "korvo/gui/worktree_lookup.h"

#include <vector>

#include "korvo/gui/path_match.h"
#include "korvo_client/unicode.h"

namespace korvo::gui {

std::optional<std::string> worktree_for_path(
    std::span<const korvo_client::control::WorktreeInfo> worktrees, std::string_view path) {
  const std::string_view trimmed = korvo_client::unicode::trim_white_space(path);
  // Same order and length as `worktrees`, since `found->index` is used to index the original list.
  // Main checkouts stay in, flagged, rather than being left out, which would shift the indexes.
  std::vector<FolderCandidate> folders;
  folders.reserve(worktrees.size());
  for (const auto& tree : worktrees) folders.push_back(FolderCandidate{tree.path, tree.main});

  // "~/src/app" is matched as "src/app"; a bare "~" lacks the slash and goes to
  // `match_containing`.
  const std::optional<FolderMatch> found = trimmed.starts_with("~/")
                                               ? match_tail(folders, trimmed.substr(2))
                                               : match_containing(folders, trimmed);
  if (!found) return std::nullopt;
  return worktrees[found->index].path;
}

}  // namespace korvo::gui
