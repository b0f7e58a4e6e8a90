// korvo/gui/window/menu_target.h — what a native context menu of the window is opened on, and what
// the menu is built from besides: a sidebar workspace row, a saved (pinned or recent) workspace or
// a session tab, with the worktree state and the display flags its titles depend on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace korvo::gui {

// A workspace row of the sidebar.
struct WorkspaceTarget {
  std::string endpoint;  // "local" or a machine name
  std::string workspace_id;
  std::string name;
  std::string path;
  std::optional<std::string> branch;  // none: not a git checkout
  std::uint16_t index = 0;            // the daemon's workspace number
  friend bool operator==(const WorkspaceTarget&, const WorkspaceTarget&) = default;
};

// A workspace of the pinned or recent lists.
struct SavedWorkspaceTarget {
  std::string endpoint;
  std::string path;
  std::string name;
  bool pinned = false;
  friend bool operator==(const SavedWorkspaceTarget&, const SavedWorkspaceTarget&) = default;
};

// A session tab, by the daemon's tab identity.
struct TabTarget {
  std::string tab_id;
  friend bool operator==(const TabTarget&, const TabTarget&) = default;
};

// An agent row of the sidebar.
struct AgentTarget {
  std::string endpoint;  // "local" or a machine name
  std::string pane;
  std::string name;
  friend bool operator==(const AgentTarget&, const AgentTarget&) = default;
};

// The AGENTS header's filter button: "All Statuses", "Blocked", "Done", "Working", "Idle".
struct StatusFilterTarget {
  std::optional<std::string> current;  // the filter in effect
  friend bool operator==(const StatusFilterTarget&, const StatusFilterTarget&) = default;
};

// The sidebar's GitHub header.
struct GitHubTarget {
  friend bool operator==(const GitHubTarget&, const GitHubTarget&) = default;
};

using MenuTarget = std::variant<WorkspaceTarget, SavedWorkspaceTarget, TabTarget, AgentTarget,
                                StatusFilterTarget, GitHubTarget>;

struct MenuRequest {
  MenuTarget target;
  bool in_worktree = false;  // the workspace's worktree lookup found one
  // The window shows workspace paths ("Show Path" or "Hide Path"), or, for an agent row, agent
  // paths.
  bool show_paths = false;
  // For an agent row: the list shows only the active workspace's agents.
  bool workspace_only = false;
  // For a sidebar workspace: it is pinned (the menu offers to unpin it).
  bool pinned = false;
  friend bool operator==(const MenuRequest&, const MenuRequest&) = default;
};

}  // namespace korvo::gui
