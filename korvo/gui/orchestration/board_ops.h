// korvo/gui/orchestration/board_ops.h — small operations of the board in the window: the workspace
// label of a task and the board's machine pick.
//   row.child(text(task_workspace_of(view, task).value_or("")));
#pragma once

#include <optional>
#include <string>

#include "korvo_client/tasks.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::orchestration {

// The label of the workspace `task` belongs to: the name of the page machine's workspace with the
// task's workspace id (the window's own list for the current endpoint, else the machine's parked
// session's); else the last component of the task's folder, trailing "/" dropped; else none.
std::optional<std::string> task_workspace_of(const KorvoView& view,
                                             const korvo_client::tasks::Task& task);

// The board's machine pick ("local" for this computer): a second pick of the same machine for the
// same use closes it. A pick for the tasks asks the task workspaces' machine for its agent
// configurations (nothing when they are cached or being fetched).
void select_board_machine(KorvoView& view, korvo_ui::Context& cx, std::string name,
                          bool for_tasks);

}  // namespace korvo::gui::orchestration
