// The task detail pane: header, the fields and text sections of the task, and its action bar.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tasks/dependencies.h"
#include "korvo/gui/tasks/page_render.h"
#include "korvo/gui/tasks/page_sizes.h"
#include "korvo/gui/tasks/status_look.h"
#include "korvo/gui/tasks/task_texts.h"

namespace korvo::gui::tasks {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::ButtonKind;
using style::to_hsla;

constexpr float kLabelExtra = 63;
constexpr float kRowExtra = 11;

std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> detail_click(
    std::function<void()> run) {
  return [run = std::move(run)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { run(); };
}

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

Element agent_value(const PageInputs& in, std::uint32_t pane) {
  if (!in.selected_agent) return text_value(fmt::format("pane {}", pane));
  const auto& agent = *in.selected_agent;
  const std::string& name = agent.name.empty() ? agent.agent : agent.name;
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

Element fields(const Task& task, const PageInputs& in) {
  const style::Theme& t = in.theme;
  const TaskStatus status = shown_status(task);
  Element column = div().id("korvo-task-detail-fields").flex().flex_col();
  column.child(field_row(in, "Status",
                         div()
                             .flex()
                             .flex_row()
                             .items_center()
                             .gap(rem(0.5))
                             .child(status_icon(status, t, sized(in.ui_size, 0)))
                             .child(std::string(status_label(status)))));
  if (auto workspace = workspace_label(task, in.workspaces)) {
    column.child(field_row(in, "Workspace", text_value(std::move(*workspace))));
  }
  if (task.mode) column.child(field_row(in, "Mode", text_value(*task.mode)));
  if (task.assignee) column.child(field_row(in, "Agent", agent_value(in, *task.assignee)));
  if (task.branch) column.child(field_row(in, "Branch", text_value(*task.branch)));
  if (task.attempt >= 2) {
    column.child(field_row(in, "Attempt", text_value(std::to_string(task.attempt))));
  }
  if (!task.deps.empty()) {
    column.child(field_row(in, "After", text_value(fmt::format("{}", fmt::join(task.deps, ", ")))));
  }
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
    Element pills = div().flex().flex_row().flex_wrap().gap(rem(0.25)).min_w_0().w_full();
    for (const std::string& path : task.paths) {
      pills.child(style::outline_tag(path, t, sized(in.ui_size, -2)));
    }
    column.child(field_row(in, "Paths", std::move(pills)));
  }
  if (task.context) {
    column.child(field_row(in, "Context", text_value(fmt::format("{}%", *task.context))));
  }
  column.child(field_row(in, "Updated", text_value(updated_text(in.now_unix, task.updated))));
  return column;
}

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

Element sections(const Task& task, const PageInputs& in) {
  Element column = div().flex().flex_col().gap(rem(1));
  if (task.prompt) column.child(text_section(in, "PROMPT", *task.prompt));
  if (task.gate) column.child(text_section(in, "GATE", *task.gate));
  if (!task.outputs.empty()) column.child(text_section(in, "OUTPUT", task.outputs.back()));
  if (!task.notes.empty()) {
    column.child(text_section(in, "NOTES", fmt::format("{}", fmt::join(task.notes, "\n"))));
  }
  return column;
}

Element button(const PageInputs& in, std::string id, std::string label, ButtonKind kind) {
  return style::text_button(std::move(id), std::move(label), kind, in.theme, true,
                            sized(in.ui_size, -1), kButtonHeight, kButtonPadding);
}

Element action_bar(const TasksPageState& page, const Task& task, const PageInputs& in,
                   const PageListeners& on) {
  Element bar = div()
                    .id("korvo-task-detail-actions")
                    .flex()
                    .flex_row()
                    .flex_wrap()
                    .items_center()
                    .gap(rem(0.5))
                    .pt(rem(0.75))
                    .pl(rem(0.75))
                    .pr(rem(0.75))
                    .pb(rem(0.5))
                    .flex_shrink_0()
                    .border_t(1)
                    .border_color(to_hsla(in.theme.border));
  const std::vector<TaskOp> ops = operations_for(shown_status(task));
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const std::string label(jobs::task_op_word(ops[i]));
    bar.child(button(in, "korvo-task-op-" + label, label,
                     i == 0 ? ButtonKind::Primary : ButtonKind::Secondary)
                  .on_click(detail_click([run = on.run_op, id = task.id, op = ops[i]] {
                    run(id, op);
                  })));
  }
  bar.child(div().flex_1());
  const bool armed = page.pending_delete == task.id;
  bar.child(button(in, "korvo-task-op-delete", armed ? "Confirm delete" : "Delete",
                   armed ? ButtonKind::Danger : ButtonKind::Ghost)
                .on_click(detail_click([del = on.delete_click, id = task.id] { del(id); })));
  return bar;
}

}  // namespace

std::vector<TaskOp> operations_for(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running:
      return {TaskOp::Finish, TaskOp::Release};
    case TaskStatus::Claimed:
      return {TaskOp::Release};
    case TaskStatus::Review:
      return {TaskOp::Finish, TaskOp::Retry};
    case TaskStatus::Blocked:
      return {TaskOp::Retry, TaskOp::Release};
    case TaskStatus::Queued:
      return {TaskOp::Start};
    case TaskStatus::Done:
      return {TaskOp::Merge};
    case TaskStatus::Merging:
    case TaskStatus::Merged:
      return {};
    case TaskStatus::Failed:
      return {TaskOp::Retry};
  }
  return {};
}

Element task_code_block(const PageInputs& in, std::string text) {
  return style::code_block(in.theme, in.terminal_font, in.ui_size, std::move(text));
}

Element render_task_detail(const TasksPageState& page, const Task& task, const PageInputs& in,
                           const PageListeners& on) {
  const std::string id = "korvo-task-detail-" + task.id;
  const style::Theme& t = in.theme;
  Element header = div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .justify_between()
                       .h(px(sized(in.ui_size, 35)))
                       .flex_shrink_0()
                       .px(rem(1))
                       .border_b(1)
                       .border_color(to_hsla(t.border))
                       .child(div()
                                  .font_family(in.terminal_font)
                                  .text_size(px(sized(in.ui_size, -1)))
                                  .text_color(to_hsla(t.muted))
                                  .child(task.id))
                       .child(button(in, "korvo-task-detail-close", "Close", ButtonKind::Ghost)
                                  .on_click(detail_click(on.close_detail)));
  Element scroll = div()
                       .id("korvo-task-detail-scroll")
                       .flex_grow(1)
                       .flex_shrink(1)
                       .flex_basis(px(0))
                       .min_h_0()
                       .overflow_y_scroll()
                       .child(div()
                                  .flex()
                                  .flex_col()
                                  .p(rem(1))
                                  .gap(rem(1))
                                  .child(div()
                                             .font_weight(700)
                                             .text_size(px(sized(in.ui_size, 2)))
                                             .text_color(to_hsla(t.fg))
                                             .child(task.title))
                                  .child(fields(task, in))
                                  .child(sections(task, in)));
  return style::with_animation_tasks(id, div()
                                             .id(id)
                                             .flex()
                                             .flex_col()
                                             .w_full()
                                             .h_full()
                                             .min_h_0()
                                             .border_l(1)
                                             .border_color(to_hsla(t.border))
                                             .child(std::move(header))
                                             .child(std::move(scroll))
                                             .child(action_bar(page, task, in, on)));
}

}  // namespace korvo::gui::tasks
