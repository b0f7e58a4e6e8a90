// korvo/gui/window/menus/menu_target.h — what a native context menu of the window is opened on (a
// sidebar workspace or agent row, a saved workspace, the agents' status filter, the terminal
// panes, a session tab, the GitHub section, a browser tab, a file-tree row), and what the menu is
// built from besides: the worktree state and the display flags its entries depend on.
#pragma once

#include <cstddef>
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

// The terminal pane area: the menu acts on the daemon's focused pane.
struct PaneTarget {
  bool has_selection = false;  // more than one cell is selected ("Copy")
  bool can_fork = false;       // the focused pane runs an agent ("Fork to New Pane")
  friend bool operator==(const PaneTarget&, const PaneTarget&) = default;
};

// A browser tab, by the address it shows (empty while it has none).
struct BrowserTabTarget {
  std::string url;
  // The system's default web browser by name, when known ("Open in {name}").
  std::optional<std::string> browser_name = std::nullopt;
  friend bool operator==(const BrowserTabTarget&, const BrowserTabTarget&) = default;
};

// A row of the file tree.
struct FileEntryTarget {
  std::string endpoint;  // "local" or a machine name
  std::string path;
  bool folder = false;
  bool root = false;  // the tree's root, which is neither renamed nor deleted
  friend bool operator==(const FileEntryTarget&, const FileEntryTarget&) = default;
};

using MenuTarget =
    std::variant<WorkspaceTarget, SavedWorkspaceTarget, TabTarget, AgentTarget,
                 StatusFilterTarget, GitHubTarget, PaneTarget, BrowserTabTarget, FileEntryTarget>;

// The browser tab's page as its menu shows it: its size in points (0: not known) and the viewport
// preset in force (a MenuCommand code from ViewportResponsive to ViewportCustom).
struct MenuViewport {
  std::uint32_t page_width = 0;
  std::uint32_t page_height = 0;
  std::uint16_t preset = 0;
  friend bool operator==(const MenuViewport&, const MenuViewport&) = default;
};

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
  // For the GitHub section: the repositories listed ("All Repositories · N").
  std::size_t repo_count = 0;
  // For a browser tab: its notes ("Notes · N" above 0), whether they are shown, its viewport.
  std::size_t notes_count = 0;
  bool notes_shown = false;
  MenuViewport viewport{};
  // The window shows a dark theme: the menu takes dark colours, whatever the system's are.
  bool dark = false;
  friend bool operator==(const MenuRequest&, const MenuRequest&) = default;
};

}  // namespace korvo::gui
