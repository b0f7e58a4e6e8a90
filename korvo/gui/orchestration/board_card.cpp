// The board's task card: its frame, header, title, description, agent and workspace rows, the
// waits-on badge, and the two ports a new arrow is dragged from.
#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/orchestration/board_render.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/progress_ring.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/task_status_look.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/tasks/task_status.h"
#include "korvo/gui/tasks/task_texts.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// A context share from this percentage on shows the gauge's warning form.
constexpr float kContextWarning = 85;

// Sizes are offsets from the interface text size, never below 8, so a small setting can't shrink
// text or icons away. With ui_size 14 an offset of -2 gives 12; with ui_size 9 it gives 8 rather
// than 7.
float card_size(const BoardInputs& in, float k) { return std::max(in.ui_size + k, 8.0f); }

Element card_chevron_down(const BoardInputs& in) {
  return style::icon("chevron-down")
      .size(px(card_size(in, -2)))
      .flex_shrink_0()
      .text_color(to_hsla(in.theme.muted));
}

// Builds the row of fold chevron, status and one trailing item. The empty flex_1 child after the
// status label takes the spare width, which pushes the trailing gauge or age to the card's right
// edge.
Element card_header(const Task& task, const BoardInputs& in, const BoardListeners& on) {
  // The fold set may be null, and a card that isn't in it counts as open.
  const bool collapsed = in.collapsed && in.collapsed->contains(task.id);
  // Stays empty when there is no map of toggle times or this card has no entry in it;
  // chevron_turning then gets no start time.
  std::optional<Instant> toggled;
  if (in.toggled_at) {
    if (auto it = in.toggled_at->find(task.id); it != in.toggled_at->end()) toggled = it->second;
  }
  const TaskStatus status = tasks::shown_status(task);
  // The click handler keeps its own copies of the listener and the id, since it runs after this
  // function has returned and can't rely on references to the task or the listeners.
  Element fold = div()
                     .id("korvo-board-fold-" + task.id)
                     .flex_shrink_0()
                     .cursor_pointer()
                     .child(style::disclosure_chevron("korvo-board-chevron-" + task.id, !collapsed,
                                                      chevron_turning(toggled, in.now),
                                                      in.theme.muted, card_size(in, -1)))
                     .on_click([f = on.fold_click, id = task.id](const korvo_ui::ClickEvent&,
                                                                 korvo_ui::EventContext& cx) {
                       // Without this the click would travel on to the card's frame and run
                       // card_click as well, so folding would also count as a click on the card.
                       cx.stop_propagation();
                       if (f) f(id);
                     });
  Element header = div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(rem(0.5))
                       .child(std::move(fold))
                       .child(style::task_status_icon(status, in.theme, card_size(in, -1)))
                       .child(div()
                                  .text_size(px(card_size(in, -2)))
                                  .text_color(to_hsla(in.theme.muted))
                                  .whitespace_nowrap()
                                  .child(text(std::string(tasks::status_label(status)))))
                       .child(div().flex_1().min_w_0());
  // The gauge needs both a running status and a known context share. The test is for presence, so
  // a share of 0 still draws a gauge, while a running task without a share falls back to the age.
  if (status == TaskStatus::Running && task.context) {
    const float share = *task.context;
    header.child(style::progress_ring("korvo-board-gauge-" + task.id, share,
                                      share >= kContextWarning, in.theme, card_size(in, 0)));
  } else {
    header.child(div()
                     .flex_shrink_0()
                     .text_size(px(card_size(in, -2)))
                     .text_color(to_hsla(in.theme.muted))
                     .child(text(tasks::row_age_text(in.now_unix, task.updated))));
  }
  return header;
}

// Returns the bare row for a task that isn't queued, and otherwise the same row with a chevron
// inside a clickable wrapper that opens the agent menu. The label may shrink and truncate, while
// the mark and the chevron keep their size.
Element card_agent_row(const Task& task, const CardShown& shown, const BoardInputs& in,
                       const BoardListeners& on) {
  const float size = card_size(in, -1);
  Element row = div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.25))
                    .flex_1()
                    .min_w_0()
                    .text_size(px(size))
                    .text_color(to_hsla(shown.agent.muted ? in.theme.muted : in.theme.panel_fg))
                    .child(style::svg_element(style::brand_mark(shown.agent.mark.value_or("")))
                               .size(px(size))
                               .flex_shrink_0())
                    .child(div().min_w_0().truncate().child(text(shown.agent.label)));
  // A task past the queue ends here without an id, a pointer cursor or a handler, so a click on
  // its agent acts as a click on the card.
  if (!is_queued(task)) return row;
  row.child(card_chevron_down(in));
  return div()
      .id(card_menu_row_id(task.id, CardMenuKind::Agent))
      .flex()
      .flex_1()
      .min_w_0()
      .cursor_pointer()
      .child(std::move(row))
      .on_click([f = on.menu_row_click, id = task.id](const korvo_ui::ClickEvent&,
                                                      korvo_ui::EventContext& cx) {
        // Keeps the click that opens the menu from also reaching the frame's card_click.
        cx.stop_propagation();
        if (f) f(id, CardMenuKind::Agent);
      });
}

// Follows the same rule as the agent row: only a queued task gets the chevron, the id and the
// click handler. Each level has min_w_0, since a flex child otherwise refuses to become narrower
// than its text and a long label would widen the row instead of truncating.
Element card_workspace_row(const Task& task, const std::string& label, const BoardInputs& in,
                           const BoardListeners& on) {
  const float size = card_size(in, -2);
  Element inner = div().flex().flex_row().items_center().gap(rem(0.25)).min_w_0().child(
      div().min_w_0().truncate().child(text(label)));
  const bool queued = is_queued(task);
  if (queued) inner.child(card_chevron_down(in));
  // The cap at the full width of the parent makes a long label truncate inside the outline rather
  // than push the tag past the card.
  Element tag = style::outline_tag(std::move(inner), in.theme, size).max_w(korvo_ui::relative(1));
  if (!queued) return div().flex().min_w_0().child(std::move(tag));
  return div()
      .id(card_menu_row_id(task.id, CardMenuKind::Workspace))
      .flex()
      .min_w_0()
      .cursor_pointer()
      .child(std::move(tag))
      .on_click([f = on.menu_row_click, id = task.id](const korvo_ui::ClickEvent&,
                                                      korvo_ui::EventContext& cx) {
        cx.stop_propagation();
        if (f) f(id, CardMenuKind::Workspace);
      });
}

}  // namespace

// The row's element id, kept in one function so that other code can find the row without repeating
// the prefix: task B gives korvo-canvas-agent-B for the agent menu and korvo-canvas-workspace-B
// for the other.
std::string card_menu_row_id(const std::string& id, CardMenuKind kind) {
  return (kind == CardMenuKind::Agent ? "korvo-canvas-agent-" : "korvo-canvas-workspace-") + id;
}

// Names the first id and counts the others, so the badge stays short: A alone reads "A", and A, B
// and C read "A +2". An empty list would leave the icon without text, which is why
// render_board_card checks for that before each call.
Element alert_badge(std::span<const std::string> ids, const style::Theme& theme, float size) {
  std::string label;
  if (ids.size() == 1) label = ids.front();
  if (ids.size() > 1) label = fmt::format("{} +{}", ids.front(), ids.size() - 1);
  Element content = div()
                        .flex()
                        .flex_row()
                        .items_center()
                        .gap(rem(0.25))
                        .text_color(to_hsla(theme.alert))
                        .child(style::icon("circle-alert").size(px(size)).flex_shrink_0())
                        .child(div().whitespace_nowrap().child(text(std::move(label))));
  return style::outline_tag(std::move(content), theme, size);
}

// Puts a column of fixed height inside a frame whose height the caller chooses. The two are
// separate so that a shorter frame doesn't squeeze the rows together: the column stays at ui_size
// + 111 and its first rows, the header and the title, keep their places.
Element render_board_card(const Task& task, std::span<const std::string> waits_on,
                          const CardShown& shown, float height, const BoardInputs& in,
                          const BoardListeners& on) {
  const bool selected = in.selected == task.id;
  const bool collapsed = in.collapsed && in.collapsed->contains(task.id);
  Element title_row = div().flex().flex_row().items_center().gap(rem(0.5)).child(
      div()
          .flex_1()
          .min_w_0()
          .truncate()
          .text_size(px(card_size(in, 0)))
          .font_weight(selected ? 700 : 500)
          .text_color(to_hsla(in.theme.panel_fg))
          .child(text(card_title(task))));
  // A folded card carries the badge beside its title, near the top of the column. The badge at the
  // column's foot is added whether the card is folded or not.
  if (collapsed && !waits_on.empty()) {
    title_row.child(alert_badge(waits_on, in.theme, card_size(in, -2)));
  }
  // The description is the only flexible row, so the optional workspace row and badge added below
  // take their room from it and the column's height doesn't change.
  Element column = div()
                       .flex()
                       .flex_col()
                       .w_full()
                       .h(px(card_size(in, 111)))
                       .flex_shrink_0()
                       .gap(rem(0.25))
                       .py(rem(0.5))
                       .px(rem(0.75))
                       .child(card_header(task, in, on))
                       .child(std::move(title_row))
                       .child(div()
                                  .flex_1()
                                  .min_h_0()
                                  .overflow_hidden()
                                  .line_clamp(2)
                                  .text_size(px(card_size(in, -1)))
                                  .text_color(to_hsla(in.theme.muted))
                                  .child(text(card_description(task))))
                       .child(card_agent_row(task, shown, in, on));
  if (shown.workspace) column.child(card_workspace_row(task, *shown.workspace, in, on));
  if (!waits_on.empty()) column.child(alert_badge(waits_on, in.theme, card_size(in, -2)));

  Element frame = style::select_card("korvo-board-card-" + task.id, selected, in.theme);
  // Copied once so that the handlers below can each own the id after the task reference is gone.
  const std::string id = task.id;
  frame.w_full()
      .h(px(height))
      .child(std::move(column))
      .on_click([f = on.card_click, id](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
        // Listeners are optional, and an unset one makes the click do nothing.
        if (f) f(id);
      })
      .on_drop<LinkDrag>([f = on.link_drop, id](const LinkDrag& drag, korvo_ui::EventContext&) {
        // A link dropped on the card it came from is passed on too, because the comparison with
        // drag.task below belongs to the border highlight. The listener has to tell that case
        // apart.
        if (f) f(drag, id);
      })
      .drag_over_if<LinkDrag>(
          [id](const LinkDrag& drag) { return drag.task != id; },
          [accent = to_hsla(in.theme.accent)](korvo_ui::Style& s) { s.border_color(accent); });
  // The drag preview is an empty div because the card itself follows the pointer, moved by
  // drag_board_card.
  frame.on_drag(CardDrag{id}, [](korvo_ui::Window&) { return div(); });
  return frame;
}

// Places a 22 px hit area centred on the card's edge at mid height, the same height at which
// connector_geometry ends its arrows. For a card of 200 by 100 the out port sits at left 189, top
// 39, centred on (200, 50), and the in port at left -11, centred on (0, 50). The visible dot is
// only 10 px wide.
Element render_card_port(const std::string& id, bool out, float w, float h, const BoardState& state,
                         const BoardInputs& in) {
  // Both the task and the side must match, so the card's other port stays plain while a link is
  // dragged from this one.
  const bool active = state.link_source == id && state.link_from_out == out;
  const korvo_ui::Hsla dot_border = to_hsla(active ? in.theme.accent : in.theme.border_strong);
  const korvo_ui::Hsla dot_fill = to_hsla(active ? in.theme.accent : in.theme.panel);
  Element port = div()
                     .id(fmt::format("korvo-canvas-port-{}-{}", out ? "out" : "in", id))
                     .absolute()
                     .w(px(22))
                     .h(px(22))
                     .top(px(h / 2 - 11))
                     .left(px(out ? w - 11 : -11))
                     .flex()
                     .items_center()
                     .justify_center()
                     .cursor(korvo_ui::CursorStyle::Crosshair);
  // The fill goes in by hand: tinted_child would make the port relative and put it in the flow.
  port.child(style::hover_fill(to_hsla(style::Rgba{}),
                               to_hsla(in.theme.accent.with_alpha_scaled(0.25f)),
                               style::kPillCorners, style::kHoverFillDuration))
      .child(
          div().w(px(10)).h(px(10)).rounded_full().border_1().border_color(dot_border).bg(dot_fill))
      .on_drag(LinkDrag{id, out}, [](korvo_ui::Window&) { return div(); });
  return port;
}

}  // namespace korvo::gui::orchestration
