/*
 * Builds the tasks page as a fresh element tree on each render_page call, from the page's state,
 * the inputs and the listeners. The main area shows one of four things: a loading skeleton, an
 * empty state, the board or the grouped list. Beside it the side pane first updates its stored
 * content and spring, then decides whether there is anything to draw. The header comes after both
 * in code but first in the column, and a status strip closes the column when there is a status
 * line. The optional fills are moved out as they are placed, so one PageSlots serves one call.
 */
#include "korvo/gui/tasks/page_render.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/springs.h"
#include "korvo/gui/tasks/list_rows.h"
#include "korvo/gui/tasks/page_sizes.h"

namespace korvo::gui::tasks {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

constexpr float kComposeExtra = 447;
constexpr float kDetailExtra = 387;
constexpr float kPickerWidth = 150;
constexpr float kEmptyTextWidth = 360;
constexpr float kEmptyButtonHeight = 28;
constexpr float kEmptyButtonPadding = 12;
// Fractions of a skeleton row's inner width, one per row, so the array's length also sets how many
// rows show.
constexpr std::array<float, 5> kSkeletonWidths{0.46f, 0.62f, 0.38f, 0.55f, 0.42f};
constexpr const char* kEmptyBody =
    "Queue work for your agents. Each task runs in its own worktree and merges once its gate "
    "passes.";

// Wraps a callback without arguments as a click handler that drops the event and its context. The
// handler owns `run`, so it still works when clicked after the caller's listeners are gone. `run`
// must hold a target: calling an empty std::function throws.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> page_click(
    std::function<void()> run) {
  return [run = std::move(run)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { run(); };
}

// Counts the page's tasks whatever list filter is chosen, since the filter is not read here. The
// waiting part shows on the board alone and is left out at zero: 3 open with none waiting reads "3
// open", with two waiting "3 open · 2 waiting".
std::string count_text(const PageInputs& in) {
  const std::size_t open = open_count(in.tasks);
  if (!in.board) return fmt::format("{} open", open);
  const std::size_t waiting = waiting_count(in.tasks, in.machine_tasks);
  if (waiting == 0) return fmt::format("{} open", open);
  return fmt::format("{} open · {} waiting", open, waiting);
}

// The box keeps its fixed width with no picker in it, so what follows in the header does not shift
// when a picker is absent.
Element picker_place(std::optional<Element> picker) {
  Element place = div().w(px(kPickerWidth)).flex_shrink_0().flex().items_center();
  if (picker) place.child(std::move(*picker));
  return place;
}

Element page_header(const TasksPageState& page, const PageInputs& in, const PageListeners& on,
                    PageSlots& fills) {
  const style::Theme& t = in.theme;
  Element row = div()
                    .id("korvo-tasks-header")
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.75))
                    .h(px(sized(in.ui_size, 35)))
                    .flex_shrink_0()
                    .px(rem(1))
                    .border_b(1)
                    .border_color(to_hsla(t.border))
                    .child(style::section_title(t, in.board ? "Orchestration" : "Tasks",
                                                sized(in.ui_size, 2)))
                    .child(div()
                               .id("korvo-tasks-count")
                               .flex_shrink_0()
                               .text_size(px(sized(in.ui_size, -1)))
                               .text_color(to_hsla(t.muted))
                               .child(count_text(in)))
                    .child(picker_place(std::move(fills.machine_picker)))
                    .child(picker_place(std::move(fills.workspace_picker)));
  // The filter applies to the grouped list, so the board's header has no filter buttons.
  if (!in.board) {
    for (TaskFilter filter : kFilters) {
      const std::string label(filter_label(filter));
      const bool current = page.filter == filter;
      // The element id is built from the visible label, so rewording a filter's label also changes
      // the id that lookups such as "korvo-tasks-view-All" depend on.
      row.child(style::text_button("korvo-tasks-view-" + label, label,
                                   current ? style::ButtonKind::Secondary : style::ButtonKind::Ghost,
                                   t, true, sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
                    .on_click(page_click([set = on.set_filter, filter] { set(filter); })));
    }
  }
  // An empty stretching box takes the spare width and pushes "New task" to the right end.
  row.child(div().flex_1());
  row.child(style::text_button("korvo-tasks-new", "New task", style::ButtonKind::Primary, t, true,
                               sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
                .on_click(page_click(on.new_task)));
  return row;
}

Element skeleton_rows(const PageInputs& in) {
  Element column = div().id("korvo-tasks-skeleton").flex().flex_col().py(rem(0.5));
  for (std::size_t i = 0; i < kSkeletonWidths.size(); ++i) {
    // The bar's width is relative to the space inside the row's side padding: with 768 px there,
    // the first bar is 0.46 × 768, about 353 px.
    column.child(div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .h(px(sized(in.ui_size, 23)))
                     .px(rem(1))
                     .child(style::skeleton("korvo-tasks-skeleton-" + std::to_string(i), in.theme,
                                            korvo_ui::relative(kSkeletonWidths[i]),
                                            sized(in.ui_size, 0))));
  }
  return column;
}

// Shown when the page has no tasks at all. A filter that hides every task is left to grouped_list,
// which has its own message and no button.
Element empty_state(const PageInputs& in, const PageListeners& on) {
  const style::Theme& t = in.theme;
  return div()
      .id("korvo-tasks-empty")
      .flex()
      .flex_col()
      .items_center()
      .justify_center()
      .flex_1()
      .gap(rem(0.75))
      .child(style::icon("list-checks")
                 .size(px(sized(in.ui_size, 9)))
                 .text_color(to_hsla(t.muted)))
      .child(style::section_title(t, "No tasks yet", sized(in.ui_size, 2)))
      .child(div()
                 .max_w(px(kEmptyTextWidth))
                 .text_center()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(t.muted))
                 .child(kEmptyBody))
      .child(style::text_button("korvo-tasks-empty-new", "New task", style::ButtonKind::Primary, t,
                                true, sized(in.ui_size, -1), kEmptyButtonHeight,
                                kEmptyButtonPadding)
                 .on_click(page_click(on.new_task)));
}

// The order of the checks matters. Loading comes first, so a list that has not arrived yet is not
// reported as "No tasks yet"; the empty check comes before the board, so a board without tasks
// shows the empty state and its fill goes unused.
Element body(TasksPageState& page, const PageInputs& in, const PageListeners& on,
             PageSlots& fills) {
  if (in.loading) return skeleton_rows(in);
  if (in.tasks.empty()) return empty_state(in, on);
  if (in.board) {
    Element board = div().id("korvo-tasks-board").flex().flex_col().flex_1().min_h_0();
    if (fills.board) board.child(std::move(*fills.board));
    return board;
  }
  return internal::grouped_list(page, in, on);
}

// The pane's content follows the compose form, else the selected task, and otherwise keeps what
// it showed while it slides out.
void follow_side_content(TasksPageState& page, const std::optional<Task>& selected) {
  if (page.compose_open) {
    page.side = ComposePane{};
  } else if (selected) {
    // Copied again on each frame while the task is selected, so the detail follows changes to the
    // task, and the last copy remains for the closing slide once the task is gone.
    page.side = *selected;
  }
}

// Updates the content before the spring, then returns nothing once the pane is shut and at rest. A
// selection whose task is not in the list counts as closed.
std::optional<Element> side_pane(TasksPageState& page, const PageInputs& in,
                                 const PageListeners& on, PageSlots& fills, bool& animating) {
  const std::optional<Task> selected = selected_task(page, in.tasks);
  follow_side_content(page, selected);
  const bool open = page.compose_open || selected.has_value();
  const style::PulseDot spring = style::pulse_dot(page.pane_spring, open, in.energy, in.now);
  // Set ahead of the early returns, so the caller gets a fresh value even when no pane is drawn.
  animating = spring.animating;
  // Both parts are needed: a level of 0 with the spring still moving is a pane under way, not one
  // that is gone.
  if (!(spring.level > 0 || spring.animating)) return std::nullopt;
  Element content = div();
  bool compose = false;
  // Chosen by the stored content and not by `compose_open`, so a closing compose form keeps its
  // look and its wider measure until it has slid out.
  if (std::holds_alternative<ComposePane>(page.side)) {
    compose = true;
    content = div().id("korvo-task-compose-slot").size_full().border_l(1).border_color(
        to_hsla(in.theme.border));
    if (fills.compose) content.child(std::move(*fills.compose));
  } else if (const Task* task = std::get_if<Task>(&page.side)) {
    content = render_task_detail(page, *task, in, on);
  } else {
    // An empty side, as reset leaves it, has nothing to reveal.
    return std::nullopt;
  }
  // The spring's level is the share of the full width that shows: at level 0.5 a 400 px detail
  // pane takes up 200 px.
  return style::clip_reveal(std::move(content), spring.level,
                            side_pane_width(in.ui_size, compose))
      .id("korvo-tasks-side")
      .h_full();
}

// At text size 13 the strip is 28 px high. It does not shrink, and a line too long for it is cut
// instead of wrapped.
Element status_strip(const TasksPageState& page, const PageInputs& in) {
  return div()
      .id("korvo-tasks-status")
      .flex()
      .flex_row()
      .items_center()
      .h(px(sized(in.ui_size, 15)))
      .flex_shrink_0()
      .px(rem(1))
      .border_t(1)
      .border_color(to_hsla(in.theme.border))
      .text_size(px(sized(in.ui_size, -1)))
      .text_color(to_hsla(in.theme.muted))
      .child(div().flex_1().truncate().child(page.status_line));
}

}  // namespace

// At the default text size of 13 this gives 460 px for the compose form and 400 px for a task's
// detail.
float side_pane_width(float ui_size, bool compose) {
  return sized(ui_size, compose ? kComposeExtra : kDetailExtra);
}

// Searches from the front, so the first task wins if two share an id. An id without a task stays
// in `page.selected`, and the selection takes effect again if such a task returns.
std::optional<Task> selected_task(const TasksPageState& page, std::span<const Task> tasks) {
  if (!page.selected) return std::nullopt;
  auto it = std::ranges::find(tasks, *page.selected, &Task::id);
  if (it == tasks.end()) return std::nullopt;
  return *it;
}

Element render_page(TasksPageState& page, const PageInputs& in, const PageListeners& on,
                    PageSlots fills, bool& animating) {
  // Built in the order the page reads: body, side pane, then the header (its count and pickers).
  Element main = div()
                     .id("korvo-tasks-body")
                     .flex()
                     .flex_row()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(px(0))
                     .min_h_0()
                     .child(div()
                                .id("korvo-tasks-main")
                                .flex()
                                .flex_col()
                                .flex_1()
                                .min_w_0()
                                .min_h_0()
                                .child(body(page, in, on, fills)));
  // Added after the main column, so the pane sits to its right; that column may shrink to nothing
  // and gives up the width the pane takes.
  if (auto pane = side_pane(page, in, on, fills, animating)) main.child(std::move(*pane));
  Element column = div()
                       .id("korvo-tasks")
                       .flex()
                       .flex_col()
                       .size_full()
                       .child(page_header(page, in, on, fills))
                       .child(std::move(main));
  // Without a status line there is no strip, and the body gets its height.
  if (!page.status_line.empty()) column.child(status_strip(page, in));
  return column;
}

}  // namespace korvo::gui::tasks
