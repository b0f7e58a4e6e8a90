/*
 * Finds an agent that would lose its folder if a worktree were deleted. worktree_user_inside picks
 * the endpoint's agents and the way to resolve paths, and first_user_inside applies the rule to
 * them without needing a view.
 */
#include "korvo/gui/window/dialogs/worktree_conflict.h"

#include "korvo/gui/path_match.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

bool lies_inside(std::string_view path, std::string_view root) {
  if (!path.starts_with(root)) return false;
  // The character after the root must be a slash: for root "/a/tree", "/a/tree/src" is inside and
  // "/a/tree2" is not. Root "/" already ends in its slash, so it is accepted separately.
  return path.size() == root.size() || root == "/" || path[root.size()] == '/';
}

}  // namespace

std::optional<std::string> first_user_inside(
    std::string_view worktree, std::string_view own_workspace,
    std::span<const korvo_client::control::AgentInfo> agents,
    const std::function<std::string(std::string_view)>& resolve) {
  const std::string root(without_trailing_slashes(resolve(worktree)));
  for (const auto& agent : agents) {
    if (agent.workspace_id == own_workspace || agent.cwd.empty()) continue;
    if (lies_inside(without_trailing_slashes(resolve(agent.cwd)), root)) {
      // An unnamed agent is reported by its pane id.
      return agent.name.empty() ? agent.pane : agent.name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> worktree_user_inside(const KorvoView& v, const DeleteWorktree& tree) {
  const EndpointLists lists = endpoint_lists(v, endpoint_from_key(tree.endpoint));
  // An endpoint without an agent list gives the same answer as one with no agents.
  if (lists.agents == nullptr) return std::nullopt;
  // Symbolic links resolve on this computer only: a machine's folders are not ours to read.
  const bool local = tree.endpoint == kLocalEndpoint;
  auto resolve = [&](std::string_view path) {
    std::string expanded = expand_path(v, tree.endpoint, path);
    return local ? canonical_path(expanded) : expanded;
  };
  return first_user_inside(tree.path.string(), tree.workspace_id, *lists.agents, resolve);
}

}  // namespace korvo::gui
