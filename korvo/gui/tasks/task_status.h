// korvo/gui/tasks/task_status.h — how the work pages present a task's status: its group word (the
// element ids' part), its label, and whether it is closed. A task the daemon sent without a status
// is shown as Queued everywhere.
//   for (TaskStatus s : tasks::kGroupOrder) header("korvo-tasks-group-" + tasks::status_word(s));
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "korvo_client/tasks.h"

namespace korvo::gui::tasks {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

// The order of the status groups on the tasks page.
inline constexpr std::array<TaskStatus, 9> kGroupOrder{
    TaskStatus::Running, TaskStatus::Claimed, TaskStatus::Review,
    TaskStatus::Blocked, TaskStatus::Queued,  TaskStatus::Done,
    TaskStatus::Merging, TaskStatus::Merged,  TaskStatus::Failed};

// The status a task is shown with: its own, Queued when it has none.
inline TaskStatus shown_status(const std::optional<TaskStatus>& status) {
  return status.value_or(TaskStatus::Queued);
}
inline TaskStatus shown_status(const Task& task) { return shown_status(task.status); }

// "running", "claimed", "review", "blocked", "queued", "done", "merging", "merged", "failed".
std::string_view status_word(TaskStatus status);
// "Running", "Claimed", "In review", "Blocked", "Queued", "Done", "Merging", "Merged", "Failed".
std::string_view status_label(TaskStatus status);
// Done, Merged and Failed; every other status, a missing one included, is open.
bool is_closed(TaskStatus status);

}  // namespace korvo::gui::tasks
