/*
 * Buckets a flat task list by status and derives the page's counts and key order from it.
 * shown_status decides a task's group, so a task without a status is treated alike by the filter,
 * the groups and both counts. collect_task_rows builds the groups in one go, and visible_task_ids
 * flattens them again minus the collapsed ones. Nothing is kept between calls.
 */
#include "korvo/gui/tasks/task_groups.h"

#include <algorithm>

#include "korvo/gui/tasks/dependencies.h"

namespace korvo::gui::tasks {

std::string_view filter_label(TaskFilter filter) {
  switch (filter) {
    case TaskFilter::All:
      return "All";
    case TaskFilter::Active:
      return "Active";
    case TaskFilter::Closed:
      return "Closed";
  }
  return "All";
}

bool passes(TaskFilter filter, TaskStatus status) {
  switch (filter) {
    case TaskFilter::All:
      return true;
    case TaskFilter::Active:
      return !is_closed(status);
    case TaskFilter::Closed:
      return is_closed(status);
  }
  return true;
}

std::vector<TaskGroup> collect_task_rows(std::span<const Task> tasks, TaskFilter filter) {
  // One pass buckets the tasks by status (the enum's values are the group order's positions).
  std::array<std::vector<const Task*>, kGroupOrder.size()> buckets;
  for (const Task& task : tasks) {
    const TaskStatus status = shown_status(task);
    // The status value is the index here, so the enum and kGroupOrder must grow together: a value
    // of kGroupOrder.size() or more would write past the array.
    if (passes(filter, status)) buckets[static_cast<std::size_t>(status)].push_back(&task);
  }
  std::vector<TaskGroup> groups;
  for (TaskStatus status : kGroupOrder) {
    auto& bucket = buckets[static_cast<std::size_t>(status)];
    if (!bucket.empty()) groups.push_back(TaskGroup{status, std::move(bucket)});
  }
  return groups;
}

std::vector<const Task*> tasks_in_group(std::span<const Task> tasks, TaskStatus group,
                                        TaskFilter filter) {
  std::vector<const Task*> out;
  // A group the filter hides needs no scan: Done under Active returns empty here.
  if (!passes(filter, group)) return out;
  for (const Task& task : tasks) {
    if (shown_status(task) == group) out.push_back(&task);
  }
  return out;
}

std::size_t open_count(std::span<const Task> tasks) {
  return static_cast<std::size_t>(std::ranges::count_if(
      tasks, [](const Task& task) { return !is_closed(shown_status(task)); }));
}

std::size_t waiting_count(std::span<const Task> page_tasks, std::span<const Task> machine_tasks) {
  std::size_t waiting = 0;
  for (const Task& task : page_tasks) {
    if (is_closed(shown_status(task)) || task.deps.empty()) continue;
    // An id that no task on the machine has does not count as open: a Merged dependency plus an
    // unknown id add nothing.
    if (!open_dependencies(task.deps, machine_tasks).empty()) ++waiting;
  }
  return waiting;
}

std::vector<std::string> visible_task_ids(std::span<const TaskGroup> groups,
                                          const CollapsedGroups& collapsed) {
  std::vector<std::string> ids;
  for (const TaskGroup& group : groups) {
    if (collapsed.contains(group.status)) continue;
    for (const Task* task : group.tasks) ids.push_back(task->id);
  }
  return ids;
}

}  // namespace korvo::gui::tasks
