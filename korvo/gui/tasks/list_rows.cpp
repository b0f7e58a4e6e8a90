/*
 * Builds the two kinds of line in the tasks list, a status group's header and a task's row, as
 * elements of fixed height. Heights and text sizes are derived from in.ui_size through sized(), so
 * they follow the interface's text size. Both lines report clicks through the page's listeners and
 * change no page state themselves. The click handlers own copies of the listener and of the status
 * or id, because they run after the references passed in here may have ended.
 */
#include "korvo/gui/tasks/list_rows.h"

#include <fmt/format.h>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/progress_ring.h"
#include "korvo/gui/style/task_status_look.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/tasks/page_sizes.h"
#include "korvo/gui/tasks/task_texts.h"

namespace korvo::gui::tasks::internal {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// From this share of its context on, a running agent's gauge warns.
constexpr std::uint8_t kContextWarning = 85;

// `k` is passed on to sized() as the step for this text. The text does not shrink, so in a narrow
// row the task's title gives way instead.
Element small_text(const PageInputs& in, std::string text, const style::Rgba& color, float k) {
  return div()
      .flex_shrink_0()
      .text_size(px(sized(in.ui_size, k)))
      .text_color(to_hsla(color))
      .child(std::move(text));
}

// Collects the right-hand end of a task's row. The pills, gauge and pane appear only when the task
// has them, while the age is always added, last and in a box of fixed width with right-aligned
// text, so ages line up down the list whatever stands before them.
Element row_end(const Task& task, const PageInputs& in) {
  const style::Theme& t = in.theme;
  Element end = div().flex().flex_row().items_center().flex_shrink_0().gap(rem(0.5));
  if (!task.deps.empty()) {
    end.child(style::outline_tag(deps_pill_text(task.deps), t, sized(in.ui_size, -2)));
  }
  if (!task.paths.empty()) {
    end.child(style::outline_tag(paths_pill_text(task.paths), t, sized(in.ui_size, -2)));
  }
  // Both conditions count: a context value left on a task that no longer runs draws no gauge.
  if (shown_status(task) == TaskStatus::Running && task.context) {
    // The threshold itself warns: a context of 84 gives false here, 85 gives true.
    end.child(style::progress_ring("korvo-task-gauge-" + task.id,
                                   static_cast<float>(*task.context),
                                   *task.context >= kContextWarning, t, sized(in.ui_size, 0)));
  }
  // This tests for presence, not for a non-zero number, so an assignee of 0 still reads "pane 0".
  if (task.assignee) {
    end.child(small_text(in, fmt::format("pane {}", *task.assignee), t.muted, -1));
  }
  end.child(div()
                .w(px(sized(in.ui_size, 15)))
                .flex_shrink_0()
                .text_right()
                .text_size(px(sized(in.ui_size, -1)))
                .text_color(to_hsla(t.muted))
                .child(row_age_text(in.now_unix, task.updated)));
  return end;
}

}  // namespace

Element group_header(const TaskGroup& group, bool collapsed, bool focused, const PageInputs& in,
                     const PageListeners& on) {
  const style::Theme& t = in.theme;
  // The word goes into the element ids and the label is what the user reads, so a label can be
  // reworded without changing an id.
  const std::string word(status_word(group.status));
  return div()
      .id("korvo-tasks-group-" + word)
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.5))
      .h(px(sized(in.ui_size, 19)))
      .flex_shrink_0()
      .px(rem(1))
      .cursor_pointer()
      .child(style::disclosure_chevron("korvo-tasks-chevron-" + word, !collapsed, true,
                                       focused ? t.accent : t.muted, sized(in.ui_size, -1)))
      .child(style::task_status_icon(group.status, t, sized(in.ui_size, 0))
                 .id("korvo-tasks-glyph-" + word))
      .child(small_text(in, std::string(status_label(group.status)), t.panel_fg, -1))
      .child(small_text(in, std::to_string(group.tasks.size()), t.muted, -1))
      .on_click([toggle = on.toggle_group, status = group.status](const korvo_ui::ClickEvent&,
                                                                  korvo_ui::EventContext&) {
        toggle(status);
      });
}

Element task_row(const Task& task, bool selected, const PageInputs& in, const PageListeners& on) {
  const style::Theme& t = in.theme;
  // The title is the only part that grows and shrinks. min_w_0 lets it become narrower than its
  // text, which truncate() needs; without it a long title would push the row's end out of view.
  Element row = div()
                    .id("korvo-task-" + task.id)
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.5))
                    .h(px(sized(in.ui_size, 23)))
                    .flex_shrink_0()
                    .px(rem(1))
                    .cursor_pointer()
                    .child(style::task_status_icon(shown_status(task), t, sized(in.ui_size, 0)))
                    .child(div()
                               .flex_shrink_0()
                               .font_family(in.terminal_font)
                               .text_size(px(sized(in.ui_size, -1)))
                               .text_color(to_hsla(t.muted))
                               .child(task.id))
                    .child(div()
                               .flex_1()
                               .min_w_0()
                               .truncate()
                               .text_size(px(sized(in.ui_size, 0)))
                               .text_color(to_hsla(t.fg))
                               .font_weight(selected ? 700 : 400)
                               .child(task.title))
                    .child(row_end(task, in))
                    .on_click([click = on.row_click, id = task.id](const korvo_ui::ClickEvent&,
                                                                   korvo_ui::EventContext&) {
                      click(id);
                    });
  // A selected row passes the same colour twice, so it looks the same whichever of the two
  // applies; another row passes transparent and the dim panel colour.
  if (selected) return style::tinted_child(std::move(row), t.panel, t.panel, 0);
  return style::tinted_child(std::move(row), style::kTransparent, t.panel_dim, 0);
}

}  // namespace korvo::gui::tasks::internal
