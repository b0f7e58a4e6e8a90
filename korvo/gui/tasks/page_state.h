// korvo/gui/tasks/page_state.h — the tasks page's state, one record per window, held by the window
// and touched on the UI thread only: the list's filter, selection and folded groups, the pending
// delete, the side pane's content and spring, the page machine and workspace, the status line,
// the task lists fetched for machines other than the window's own, and the board's store. The
// window reaches the page through this header alone.
//   if (page.selected == id) page.selected.reset();
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/orchestration/board_state.h"
#include "korvo/gui/orchestration/board_store.h"
#include "korvo/gui/style/springs.h"
#include "korvo/gui/tasks/task_groups.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::tasks {

// The side pane shows the compose form (its own issue draws it), or a copy of a task.
struct ComposePane {
  friend bool operator==(const ComposePane&, const ComposePane&) = default;
};
using SidePane = std::variant<std::monostate, ComposePane, Task>;

// The task list of an endpoint other than the window's current one.
struct EndpointTasks {
  std::vector<Task> tasks;
  bool loaded = false;
  bool in_flight = false;
  std::optional<std::chrono::steady_clock::time_point> last_fetch;  // when the last one started
};

struct TasksPageState {
  bool compose_open = false;
  TaskFilter filter = TaskFilter::All;
  std::optional<std::string> selected;
  std::optional<std::string> pending_delete;  // armed by a first Delete click
  std::optional<TaskStatus> focused_group;    // the group whose header was clicked last
  CollapsedGroups collapsed;
  // The grouped list's virtual rows (headers and tasks): only those near the viewport are built.
  korvo_ui::ListState list;
  std::vector<bool> list_shape;  // which of the last frame's rows were headers
  SidePane side;  // keeps its content while the pane slides out
  style::PulseState pane_spring;
  // The machine the page shows: unset follows the window; inside, none is this computer.
  std::optional<std::optional<std::string>> scope_machine;
  std::optional<std::string> scope_workspace;
  // "Adding task…", "Start t7…" while an operation runs, "Tasks: …" after a failed refresh.
  std::string status_line;
  // By endpoint key ("local" or the machine's name).
  std::map<std::string, EndpointTasks, std::less<>> endpoint_tasks;
  // orchestration.json: read when the board is first shown; its picks choose a start's workspace
  // and agent.
  orchestration::BoardStore board_store;
  orchestration::BoardState board;  // what the board keeps between frames and does not save
  // The board's folded cards by card key, and when each was last folded or unfolded (the fold
  // animation runs from that instant).
  std::set<std::string, std::less<>> board_selection;
  std::map<std::string, std::chrono::steady_clock::time_point, std::less<>> board_toggled_at;
  // The board's machine pick ("local" for this computer), and whether it was made for the tasks.
  std::optional<std::string> board_machine;
  bool board_machine_for_tasks = false;
};

// What closing the page clears (the window clears the open and board flags with it): the
// compose form closes, the selection, pending delete and focused group go, and the pane is shut
// at rest. The filter, the folded groups and the fetched lists stay.
void reset(TasksPageState& page);

// The board's machine pick: picking the same machine for the same use again clears it (the
// pick closes); otherwise both are stored. True when the pick was stored.
bool select_board_machine(TasksPageState& page, std::string name, bool for_tasks);

// Flips `key` in the board's fold set and stamps it with `now`; the previous stamp, if any.
std::optional<std::chrono::steady_clock::time_point> toggle_board_selection(
    TasksPageState& page, const std::string& key, std::chrono::steady_clock::time_point now);

}  // namespace korvo::gui::tasks
