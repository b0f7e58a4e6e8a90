// The task detail pane's body: the task's fields (status, workspace, agent, dependencies, paths,
// …) and its text sections (prompt, gate, last output, notes).
#include "korvo/gui/tasks/detail_body.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/task_status_look.h"
#include "korvo/gui/tasks/dependencies.h"
#include "korvo/gui/tasks/page_sizes.h"
#include "korvo/gui/tasks/task_texts.h"

namespace korvo::gui::tasks::internal {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// This and kRowExtra go through sized() together with ui_size, so the label column and the row
// height are derived from the interface text size.
constexpr float kLabelExtra = 63;
constexpr float kRowExtra = 11;

// The label column has a set width and does not shrink, so the values of all rows start at the
// same edge. items_start keeps the label at the top when the value takes several lines, as wrapped
// paths can.
Element field_row(const PageInputs& in, std::string label, Element value) {
  return div()
      .flex()
      .flex_row()
      .items_start()
      .gap(rem(0.75))
      .min_h(px(sized(in.ui_size, kRowExtra)))
      .child(div()
                 .w(px(sized(in.ui_size, kLabelExtra)))
                 .flex_shrink_0()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(in.theme.muted))
                 .child(std::move(label)))
      .child(div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .gap(rem(0.5))
                 .flex_grow(1)
                 .min_w_0()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(in.theme.panel_fg))
                 .child(std::move(value)));
}

Element text_value(std::string text) { return div().min_w_0().child(std::move(text)); }

// Without a selected agent in the inputs the row falls back to the bare number, such as "pane 3".
Element agent_value(const PageInputs& in, std::uint32_t pane) {
  if (!in.selected_agent) return text_value(fmt::format("pane {}", pane));
  const auto& agent = *in.selected_agent;
  // An agent without a name is shown by its `agent` string. Both branches are existing strings, so
  // the reference binds without a copy.
  const std::string& name = agent.name.empty() ? agent.agent : agent.name;
  // The mark is looked up by `agent.agent` even when a name is shown, so naming an agent does not
  // change its mark.
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.5))
      .child(style::svg_element(style::brand_mark(agent.agent))
                 .size(px(sized(in.ui_size, 0)))
                 .flex_shrink_0()
                 .text_color(to_hsla(in.theme.panel_fg)))
      .child(text_value(fmt::format("{} · pane {}", name, pane)));
}

}  // namespace

// Status and Updated are always drawn; the other rows appear only when the task has something to
// show for them.
Element detail_fields(const Task& task, const PageInputs& in) {
  const style::Theme& t = in.theme;
  // The action bar picks its buttons from shown_status as well, so the status row and the offered
  // operations agree.
  const TaskStatus status = shown_status(task);
  Element column = div().id("korvo-task-detail-fields").flex().flex_col();
  column.child(field_row(in, "Status",
                         div()
                             .flex()
                             .flex_row()
                             .items_center()
                             .gap(rem(0.5))
                             .child(style::task_status_icon(status, t, sized(in.ui_size, 0)))
                             .child(std::string(status_label(status)))));
  if (auto workspace = workspace_label(task, in.workspaces)) {
    column.child(field_row(in, "Workspace", text_value(std::move(*workspace))));
  }
  if (task.mode) column.child(field_row(in, "Mode", text_value(*task.mode)));
  if (task.assignee) column.child(field_row(in, "Agent", agent_value(in, *task.assignee)));
  if (task.branch) column.child(field_row(in, "Branch", text_value(*task.branch)));
  // A first attempt gets no row: 0 and 1 are left out, 2 is the first number shown.
  if (task.attempt >= 2) {
    column.child(field_row(in, "Attempt", text_value(std::to_string(task.attempt))));
  }
  // Lists the dependencies as stored, including merged ones and ids that match no task.
  if (!task.deps.empty()) {
    column.child(field_row(in, "After", text_value(fmt::format("{}", fmt::join(task.deps, ", ")))));
  }
  // A subset of the "After" row. With dependencies a, b and c, where a is merged and c is unknown,
  // "After" reads "a, b, c" and "Blocked by" reads "b". The row is absent when nothing is open.
  const std::vector<std::string> blocking = open_dependencies(task.deps, in.machine_tasks);
  if (!blocking.empty()) {
    column.child(field_row(in, "Blocked by",
                           div()
                               .id("korvo-task-detail-blocked")
                               .flex()
                               .flex_row()
                               .items_center()
                               .gap(rem(0.5))
                               .text_color(to_hsla(t.alert))
                               .child(style::icon("circle-alert")
                                          .size(px(sized(in.ui_size, 0)))
                                          .flex_shrink_0())
                               .child(fmt::format("{}", fmt::join(blocking, ", ")))));
  }
  if (!task.paths.empty()) {
    // w_full gives the tags a definite width to wrap in, so many paths continue on further lines.
    Element pills = div().flex().flex_row().flex_wrap().gap(rem(0.25)).min_w_0().w_full();
    for (const std::string& path : task.paths) {
      pills.child(style::outline_tag(path, t, sized(in.ui_size, -2)));
    }
    column.child(field_row(in, "Paths", std::move(pills)));
  }
  if (task.context) {
    column.child(field_row(in, "Context", text_value(fmt::format("{}%", *task.context))));
  }
  // The current time comes from the inputs, not from a clock read here, so the same inputs are
  // drawn against the same time.
  column.child(field_row(in, "Updated", text_value(updated_text(in.now_unix, task.updated))));
  return column;
}

namespace {

// Takes both strings by value and moves them into the elements, so the section keeps no reference
// to the task.
Element text_section(const PageInputs& in, std::string label, std::string text) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .child(div()
                 .text_size(px(sized(in.ui_size, -2)))
                 .text_color(to_hsla(in.theme.muted))
                 .child(std::move(label)))
      .child(task_code_block(in, std::move(text)));
}

}  // namespace

// Sections without content are left out with their labels; a task with none of them gives an empty
// column.
Element detail_sections(const Task& task, const PageInputs& in) {
  Element column = div().flex().flex_col().gap(rem(1));
  if (task.prompt) column.child(text_section(in, "PROMPT", *task.prompt));
  if (task.gate) column.child(text_section(in, "GATE", *task.gate));
  // The check also protects back(), which must not be called on an empty vector. Of three outputs
  // just the third is shown.
  if (!task.outputs.empty()) column.child(text_section(in, "OUTPUT", task.outputs.back()));
  // All notes share one code block, one after another on separate lines, in stored order.
  if (!task.notes.empty()) {
    column.child(text_section(in, "NOTES", fmt::format("{}", fmt::join(task.notes, "\n"))));
  }
  return column;
}

}  // namespace korvo::gui::tasks::internal
