// testing/fake_dasko/live/session_state.h — what the live daemon keeps about its session and
// writes to its home: the workspaces (folders) with their tabs and pane layouts, the agents, the
// task board, the automations, the diff line notes, the theme and the sidebar layout. Plain
// values without processes: the running shells live beside them (live_session.h). Saved as one
// JSON document and read back at the next start, when every pane gets a fresh shell.
//   auto state = read_state(json);   // a saved document that does not parse is refused
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/pane_layout.h"

namespace korvo_testing::fake_dasko::live {

struct PaneRecord {
  std::string id;  // "%N"
  std::filesystem::path cwd;
};

struct TabRecord {
  std::string id;  // "tab-N"
  std::string name;
  std::string kind = "panes";
  PaneLayout layout;
  std::string focused;  // a pane of `layout`
  bool zoomed = false;
};

struct WorkspaceRecord {
  std::string id;  // "ws-N"
  std::uint16_t index = 0;
  std::string name;
  std::filesystem::path cwd;
  std::vector<TabRecord> tabs;
  std::size_t active_tab = 0;                // position in `tabs`
  std::set<std::filesystem::path> expanded;  // the file tree's open folders; not saved
};

struct AgentRecord {
  std::string pane;
  std::string kind;  // as the window asked for it: "claude", "pi", ...
  std::string name;
  std::string status = "working";  // "working", "blocked" (waits for the person), "done", "idle"
  std::vector<std::string> argv;   // what runs in the pane
  std::string workspace_id;
  std::filesystem::path cwd;
  std::uint64_t started = 0;  // Unix seconds
};

struct TaskRecord {
  std::string id;  // "task-N"
  std::string title;
  std::string prompt;
  std::string status = "queued";
  std::string workspace_id;
  std::filesystem::path root;
  std::vector<std::string> paths;
  std::vector<std::string> deps;
  std::string gate;
  std::string mode;
  std::string agent;
  std::uint64_t created = 0;
  std::uint64_t updated = 0;
};

struct AutomationRun {
  std::string id;
  std::string status;  // "succeeded", "failed", "running"
  std::uint64_t scheduled_at = 0;
  std::optional<std::uint64_t> finished_at;
  std::optional<std::string> task_id;
};

struct AutomationRecord {
  std::string id;
  std::string name;
  bool enabled = true;
  std::uint64_t every_seconds = 86400;  // an interval trigger
  std::string title;
  std::string prompt;
  std::string agent_id;
  std::string mode = "worktree";
  std::string workspace_id;
  std::vector<AutomationRun> runs;  // oldest first
};

struct NoteRecord {
  std::string id;  // "note-N"
  std::string workspace_id;
  std::string path;
  std::string layer;  // a diff layer's wire name
  std::string side = "new";
  std::uint32_t start_line = 0;
  std::uint32_t end_line = 0;
  std::string kind = "question";
  std::string state = "open";
  std::string body;
  std::vector<std::string> deliveries;  // the agents it was sent to
};

struct SidebarState {
  std::uint64_t revision = 1;
  bool left_visible = true;
  std::uint16_t left_width = 32;
};

struct SessionState {
  std::vector<WorkspaceRecord> workspaces;
  std::string active_workspace;
  std::vector<PaneRecord> panes;
  std::vector<AgentRecord> agents;
  std::vector<TaskRecord> tasks;
  std::vector<AutomationRecord> automations;
  std::vector<NoteRecord> notes;
  std::string theme = "noir";
  korvo_client::Json config =
      korvo_client::Json::object();  // "config.get", merged by "config.patch"
  SidebarState sidebars;
  std::uint64_t next_id = 1;  // shared by workspaces, tabs, panes, tasks and notes

  WorkspaceRecord* workspace(std::string_view id);
  WorkspaceRecord* active();
  PaneRecord* pane(std::string_view id);
  AgentRecord* agent_in(std::string_view pane);
  // The workspace and tab that hold `pane`; nulls when no tab does.
  std::pair<WorkspaceRecord*, TabRecord*> tab_of(std::string_view pane);
  std::string fresh_id(std::string_view prefix);
};

// The document saved in the daemon's home. An agent's status is left out: its program starts
// afresh with the daemon, working.
korvo_client::Json write_state(const SessionState& state);
// Reads a saved document; the reason names the first thing that is wrong. Panes named twice and
// tabs without a layout are refused; an agent whose pane is gone is dropped.
std::expected<SessionState, std::string> read_state(const korvo_client::Json& json);

}  // namespace korvo_testing::fake_dasko::live
