/*
 * Trims the text and, when it starts with "~/", looks for a worktree whose path matches its tail;
 * other text comes back trimmed, without a look at the folders.
 */
#include "korvo/gui/dropped_path.h"

#include <vector>

#include "korvo/gui/path_match.h"

namespace korvo::gui {
namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string resolve_dropped_path(std::span<const korvo_client::control::WorktreeInfo> worktrees,
                                 std::string_view text) {
  const std::string_view path = trim(text);
  std::vector<FolderCandidate> folders;
  folders.reserve(worktrees.size());
  // Kept in step with worktrees, one candidate for each, in the same order.
  for (const auto& w : worktrees) folders.push_back({w.path});

  if (path.starts_with("~/")) {
    std::string_view rest = path.substr(2);
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const auto match = match_tail(folders, rest);
    if (!match) return std::string(path);
    // For "~/src/app/lib.rs" and the folder /home/ann/src/app the match covers 7 characters, and
    // "/lib.rs" is joined on.
    std::string out(without_trailing_slashes(folders[match->index].path));
    const std::string_view left = rest.substr(match->length);  // "" or "/…"
    out += left;
    return out;
  }
  return std::string(path);  // inside a known folder or not, the path already names it
}

}  // namespace korvo::gui
