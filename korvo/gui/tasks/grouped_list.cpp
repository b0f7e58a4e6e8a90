// korvo/gui/tasks/grouped_list.cpp — the tasks page's grouped list: a virtual list whose rows,
// the status groups' headers and their tasks, are built during the frame's layout.
#include "korvo/gui/tasks/list_rows.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/tasks/page_sizes.h"

namespace korvo::gui::tasks::internal {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// What the virtual list's rows are built from during the frame's layout: a copy of the frame's
// inputs and listeners, and the rows in display order (a header, or a task of an open group).
struct ListFrame {
  PageInputs in;
  PageListeners on;
  std::vector<TaskGroup> groups;
  struct Row {
    std::size_t group = 0;
    const Task* task = nullptr;  // none: the group's header
  };
  std::vector<Row> rows;
  std::optional<std::string> selected;
  std::optional<TaskStatus> focused;
  CollapsedGroups collapsed;
};

Element list_row(const ListFrame& frame, std::size_t i) {
  const ListFrame::Row& row = frame.rows[i];
  const TaskGroup& group = frame.groups[row.group];
  if (row.task == nullptr) {
    return group_header(group, frame.collapsed.contains(group.status),
                        frame.focused == group.status, frame.in, frame.on);
  }
  return task_row(*row.task, frame.selected == row.task->id, frame.in, frame.on);
}

}  // namespace

Element grouped_list(TasksPageState& page, const PageInputs& in, const PageListeners& on) {
  auto frame = std::make_shared<ListFrame>(ListFrame{.in = in,
                                                     .on = on,
                                                     .groups = collect_task_rows(in.tasks, page.filter),
                                                     .rows = {},
                                                     .selected = page.selected,
                                                     .focused = page.focused_group,
                                                     .collapsed = page.collapsed});
  if (frame->groups.empty()) {
    return div()
        .id("korvo-tasks-scroll")
        .flex_1()
        .child(div()
                   .id("korvo-tasks-nothing")
                   .p(rem(1))
                   .text_size(px(sized(in.ui_size, -1)))
                   .text_color(to_hsla(in.theme.muted))
                   .child("Nothing in this view"));
  }
  std::vector<bool> shape;
  for (std::size_t g = 0; g < frame->groups.size(); ++g) {
    frame->rows.push_back({g, nullptr});
    shape.push_back(true);
    if (page.collapsed.contains(frame->groups[g].status)) continue;
    for (const Task* task : frame->groups[g].tasks) {
      frame->rows.push_back({g, task});
      shape.push_back(false);
    }
  }
  // Headers and rows differ in height: a changed sequence is measured again.
  if (shape != page.list_shape) {
    page.list.reset(frame->rows.size());
    page.list_shape = std::move(shape);
  }
  return korvo_ui::list(page.list,
                        [frame](std::size_t i, korvo_ui::Window&) { return list_row(*frame, i); })
      .id("korvo-tasks-scroll")
      .w_full()
      .flex_1()
      .min_h_0();
}

}  // namespace korvo::gui::tasks::internal
