// The task detail pane: header, the task's fields and text sections (detail_body.cpp), and its
// action bar.
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tasks/detail_body.h"
#include "korvo/gui/tasks/page_render.h"
#include "korvo/gui/tasks/page_sizes.h"

namespace korvo::gui::tasks {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::ButtonKind;
using style::to_hsla;

// Adapts a callback without arguments to the click signature and drops the event and its context.
// `run` must hold a callable, since calling an empty std::function throws.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> detail_click(
    std::function<void()> run) {
  return [run = std::move(run)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { run(); };
}

// Gives the pane's buttons their common size. The click handler is not part of it and has to be
// added by the caller.
Element button(const PageInputs& in, std::string id, std::string label, ButtonKind kind) {
  return style::text_button(std::move(id), std::move(label), kind, in.theme, true,
                            sized(in.ui_size, -1), kButtonHeight, kButtonPadding);
}

// Lays out the operations on the left and Delete on the right. The bar does not shrink, so it
// stays in view below the scrolling part.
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
  // Taken from the shown status, the one the Status row displays. The list may be empty, and the
  // bar then holds Delete alone.
  const std::vector<TaskOp> ops = operations_for(shown_status(task));
  // The position decides the look: the first operation is the primary button and the others are
  // secondary.
  for (std::size_t i = 0; i < ops.size(); ++i) {
    // One word serves as the button's text and as the end of its id, so a changed word changes the
    // id too.
    const std::string label(jobs::task_op_word(ops[i]));
    // The listener, task id and operation are copied into the handler, because the click comes
    // after this render, when `task` and `on` may no longer exist.
    bar.child(button(in, "korvo-task-op-" + label, label,
                     i == 0 ? ButtonKind::Primary : ButtonKind::Secondary)
                  .on_click(detail_click([run = on.run_op, id = task.id, op = ops[i]] {
                    run(id, op);
                  })));
  }
  // An empty element that takes the free width and so pushes Delete to the far end of the row.
  bar.child(div().flex_1());
  // Compared with this task's id, so a delete pending on another task does not arm this button.
  // Both looks call the same delete_click with the same id; telling the first click from the
  // confirming one is left to the listener.
  const bool armed = page.pending_delete == task.id;
  bar.child(button(in, "korvo-task-op-delete", armed ? "Confirm delete" : "Delete",
                   armed ? ButtonKind::Danger : ButtonKind::Ghost)
                .on_click(detail_click([del = on.delete_click, id = task.id] { del(id); })));
  return bar;
}

}  // namespace

// The order within each list matters, as action_bar makes the first entry the primary button: a
// running task offers Finish as primary and Release beside it.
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
    // Neither status offers an operation, so the bar shows no button besides Delete.
    case TaskStatus::Merging:
    case TaskStatus::Merged:
      return {};
    case TaskStatus::Failed:
      return {TaskOp::Retry};
  }
  // Reached for a value outside the cases. The switch has no default, which lets compilers with
  // switch warnings point out a status added later without a case.
  return {};
}

// Shared with the text sections of the detail body, so every block there uses the terminal font at
// the interface size.
Element task_code_block(const PageInputs& in, std::string text) {
  return style::code_block(in.theme, in.terminal_font, in.ui_size, std::move(text));
}

Element render_task_detail(const TasksPageState& page, const Task& task, const PageInputs& in,
                           const PageListeners& on) {
  // Used for the pane's element and for its animation. It contains the task's id, so showing
  // another task gives both a different key.
  const std::string id = "korvo-task-detail-" + task.id;
  const style::Theme& t = in.theme;
  // Keeps its height and stays above the scrolling part, so the id and Close remain in reach in a
  // long task.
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
  // With a basis of 0 and min_h_0 this part gets exactly the height that header and action bar
  // leave over, and longer content scrolls inside it. The title is in here too and scrolls away
  // with the fields.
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
                                  .child(internal::detail_fields(task, in))
                                  .child(internal::detail_sections(task, in)));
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
