// korvo/gui/tasks/task_groups.h — the tasks page's list: the status groups that a filter lets
// through, the page's open and waiting counts, and the ids the list keys walk. The groups hold
// pointers into the caller's task list, which must outlive them; nothing is copied or sorted.
//   auto groups = tasks::collect_task_rows(page_tasks, TaskFilter::Active);
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tasks/task_status.h"

namespace korvo::gui::tasks {

enum class TaskFilter : std::uint8_t { All = 0, Active = 1, Closed = 2 };
inline constexpr std::array<TaskFilter, 3> kFilters{TaskFilter::All, TaskFilter::Active,
                                                    TaskFilter::Closed};

// "All", "Active", "Closed".
std::string_view filter_label(TaskFilter filter);
// All lets every status through, Active the open ones, Closed Done, Merged and Failed.
bool passes(TaskFilter filter, TaskStatus status);

// One group of the list: a status and its tasks that pass the filter, in list order.
struct TaskGroup {
  TaskStatus status = TaskStatus::Queued;
  std::vector<const Task*> tasks;
};

using CollapsedGroups = std::set<TaskStatus>;

// The groups in kGroupOrder, a task without status under Queued; groups with no task left out.
std::vector<TaskGroup> collect_task_rows(std::span<const Task> tasks, TaskFilter filter);
// The tasks of one group that pass the filter, in list order.
std::vector<const Task*> tasks_in_group(std::span<const Task> tasks, TaskStatus group,
                                        TaskFilter filter);

// The tasks whose status is open (a missing status counts as open).
std::size_t open_count(std::span<const Task> tasks);
// The open tasks of `page_tasks` that wait on at least one task of `machine_tasks` (the page
// machine's whole list, before the workspace filter) that is not Merged.
std::size_t waiting_count(std::span<const Task> page_tasks, std::span<const Task> machine_tasks);

// The ids of the rows in display order, the rows of collapsed groups left out.
std::vector<std::string> visible_task_ids(std::span<const TaskGroup> groups,
                                          const CollapsedGroups& collapsed);

}  // namespace korvo::gui::tasks
