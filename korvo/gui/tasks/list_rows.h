// korvo/gui/tasks/list_rows.h — the grouped list and its parts: a status group's header and a
// task's row. Private to the tasks page's render.
#pragma once

#include "korvo/gui/tasks/page_render.h"

namespace korvo::gui::tasks::internal {

// "korvo-tasks-scroll": the page's tasks under the filter, in status groups whose headers fold
// them; "Nothing in this view" when no task passes the filter. Built in grouped_list.cpp.
korvo_ui::Element grouped_list(TasksPageState& page, const PageInputs& in,
                               const PageListeners& on);

// "korvo-tasks-group-{word}": the chevron, the status icon, the label and the count.
korvo_ui::Element group_header(const TaskGroup& group, bool collapsed, bool focused,
                               const PageInputs& in, const PageListeners& on);

// "korvo-task-{id}": the status icon, id, title, and at its end the pills, the context gauge,
// the pane and the age.
korvo_ui::Element task_row(const Task& task, bool selected, const PageInputs& in,
                           const PageListeners& on);

}  // namespace korvo::gui::tasks::internal
