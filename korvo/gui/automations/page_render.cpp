/*
 * Builds the element tree of the automations page for one frame: a header, then the list with the
 * detail panel sliding in beside it, then a footer. render_page is the entry; it moves the panel's
 * spring on and has content choose between a notice, placeholders and the table. The helpers here
 * only read the page, and render_page alone writes to it, keeping panel_id and panel_spring from
 * frame to frame. Clicks leave through the callbacks in PageListeners, which the handlers copy.
 */
#include "korvo/gui/automations/page_render.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "korvo/gui/automations/list_order.h"
#include "korvo/gui/automations/page_sizes.h"
#include "korvo/gui/automations/status_color.h"
#include "korvo/gui/home_paths.h"
#include "korvo/gui/mission/formats.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/springs.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::automations {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// The interface size at which column_width gives a column's base width unchanged.
constexpr float kBaseSize = 13;
// Added to the interface size for the panel's width: at size 13 the panel is 380 wide.
constexpr float kPanelExtra = 367;
constexpr float kNoticeWidth = 420;
// Fractions of the available width, uneven so that the bars look like names. The number of entries
// is also the number of placeholder rows.
constexpr std::array<float, 3> kSkeletonWidths{0.70f, 0.55f, 0.62f};
constexpr const char* kEmptyBody =
    "Scheduled agent runs you define on this machine show up here with their next deadline and "
    "run history.";
// These keys are handled in page_key, so a change there has to be repeated in this text.
constexpr const char* kHint = "↑↓ navigate · n run now · p pause/enable · r refresh · esc back";

// flex_shrink_0 keeps the dot round when the text beside it is short of room.
Element round_dot(korvo_ui::Hsla color) {
  return div().w(px(kDotSize)).h(px(kDotSize)).rounded_full().flex_shrink_0().bg(color);
}

// Pads to at least two digits without cutting longer numbers: 7 gives "07" and 123 gives "123".
std::string padded(std::uint32_t n) { return fmt::format("{:02}", n); }

// The label of a state word; "needs_rebind" is the one that is not its word capitalised.
std::string state_label(const std::string& state) {
  if (state == "needs_rebind") return "Needs rebind";
  return capitalize_first(state);
}

// The flexible spacer after the title pushes the picker, if there is one, and the refresh button
// to the right edge.
Element page_header(const AutomationsPage& page, const PageInputs& in, const PageListeners& on,
                    std::optional<Element> picker) {
  Element group = div().flex().flex_row().items_center().gap(rem(0.5));
  // The dot marks the first load only. A refresh with a list already on screen shows no dot.
  if (!page.rows && page.in_flight) {
    group.child(
        style::status_dot(in.theme.muted, sized(in.ui_size, -1)).id("korvo-automations-loading"));
  }
  // The handler copies the callback instead of referring to `on`, because a click comes after this
  // function has returned.
  group.child(style::text_button("korvo-automations-refresh", "Refresh",
                                 style::ButtonKind::Secondary, in.theme, true,
                                 sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
                  .on_click([refresh = on.refresh](const korvo_ui::ClickEvent&,
                                                   korvo_ui::EventContext&) { refresh(); }));
  Element row = div()
                    .id("korvo-automations-header")
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.75))
                    .h(px(sized(in.ui_size, 35)))
                    .flex_shrink_0()
                    .px(rem(1))
                    .border_b(1)
                    .border_color(to_hsla(in.theme.border))
                    .child(style::section_title(in.theme, "Automations", sized(in.ui_size, 2)))
                    .child(div().flex_1());
  if (picker) row.child(std::move(*picker));
  row.child(std::move(group));
  return row;
}

Element skeleton_rows(const PageInputs& in) {
  Element column = div().flex().flex_col().p(rem(1)).gap(rem(0.25));
  // Each bar needs an id of its own, hence the index at the end.
  for (std::size_t i = 0; i < kSkeletonWidths.size(); ++i) {
    column.child(
        div()
            .flex()
            .flex_row()
            .items_center()
            .h(px(sized(in.ui_size, 21)))
            .px(rem(0.5))
            .child(style::skeleton("korvo-automations-row-skeleton-" + std::to_string(i), in.theme,
                                   korvo_ui::relative(kSkeletonWidths[i]), in.ui_size)));
  }
  return column;
}

// Four cells in fixed order. The big figure and its caption can count different things: ARMED
// shows the scheduled automations, with the enabled ones out of all definitions beneath.
Element summary_strip(const AutomationSummary& s, const PageInputs& in) {
  const style::Theme& t = in.theme;
  const style::TextScale scale = style::text_scale_for(in.ui_size);
  // One figure for both kinds that need a person: 1 in review and 2 failed show "03" with the
  // caption "1 review · 2 failed". At zero the cell takes the ok colour, where ARMED and RUNNING
  // go muted.
  const std::uint32_t attention = s.review + s.failed;
  std::string next_value = "—";
  std::string next_caption = "no upcoming run";
  // Time left and date come from the same timestamp; without one the dash and its caption above
  // remain.
  if (s.next_run_at) {
    next_value = format_due_in(in.now_unix, *s.next_run_at);
    next_caption = mission::format_date(*s.next_run_at);
  }
  return style::divider_line(t)
      .id("korvo-automations-summary")
      .border_l(0)
      .child(style::metric_cell(t, scale, "ARMED", padded(s.scheduled),
                                s.scheduled > 0 ? t.ok : t.muted,
                                fmt::format("{} of {} enabled", s.enabled, s.definitions))
                 .id("korvo-automations-card-armed"))
      .child(style::metric_cell(t, scale, "RUNNING", padded(s.running),
                                s.running > 0 ? t.accent : t.muted, "pending, starting, or live")
                 .id("korvo-automations-card-running"))
      .child(style::metric_cell(t, scale, "ATTENTION", padded(attention),
                                attention > 0 ? t.alert : t.ok,
                                fmt::format("{} review · {} failed", s.review, s.failed))
                 .id("korvo-automations-card-attention"))
      .child(style::metric_cell(t, scale, "NEXT RUN", std::move(next_value), t.panel_fg,
                                std::move(next_caption))
                 .id("korvo-automations-card-next")
                 .border_r(0));
}

// Title, width and alignment of a table column, shared by the header and the rows so that they
// line up.
struct Column {
  const char* title;
  float width;  // 0: the flexible column
  bool end = false;
};
// table_row fills the cells by position, 0 for STATE up to 4 for ACTIONS. Moving or adding a
// column here means changing those numbers too, or contents land under the wrong title.
constexpr std::array<Column, 5> kColumns{{
    {"STATE", 104},
    {"NAME", 0},
    {"AGENT", 96},
    {"NEXT", 72, true},
    {"ACTIONS", 136},
}};

// An empty cell laid out for the given column; the caller adds the content. The index is not
// checked and must be below kColumns.size().
Element cell(const PageInputs& in, std::size_t column) {
  const style::Appearance appearance{
      .font_family = {}, .ui_font_family = {}, .ui_font_size = in.ui_size};
  const Column& c = kColumns[column];
  Element e =
      style::table_cell(appearance, in.theme, c.width > 0, c.width, column + 1 == kColumns.size());
  if (c.end) e.justify_end();
  return e;
}

Element header_row(const PageInputs& in) {
  Element row = style::table_header_row("korvo-automations-table-header", in.theme, in.ui_size);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    row.child(cell(in, i)
                  .id(std::string("korvo-automations-col-") + kColumns[i].title)
                  .child(style::table_header_title(kColumns[i].title, in.theme, in.ui_size)));
  }
  return row;
}

// Run and the pause or enable button for one row. Their ids end in the automation's id, which
// keeps them distinct between rows.
Element row_buttons(const AutomationRow& row, const PageInputs& in, const PageListeners& on) {
  auto button = [&](std::string id, std::string label) {
    return style::text_button(std::move(id), std::move(label), style::ButtonKind::Ghost, in.theme,
                              true, sized(in.ui_size, -1), kButtonHeight, kButtonPadding);
  };
  // The buttons sit on the clickable row: they stop the click, so the row is not selected too.
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.25))
      .child(button("korvo-automations-run-" + row.id, "Run")
                 .on_click([act = on.act, id = row.id](const korvo_ui::ClickEvent&,
                                                       korvo_ui::EventContext& cx) {
                   cx.stop_propagation();
                   // The second argument tells a run from a toggle; the third carries the wanted
                   // state and is just false for a run.
                   act(id, true, false);
                 }))
      .child(button("korvo-automations-toggle-" + row.id, row.active ? "Pause" : "Enable")
                 .on_click([act = on.act, id = row.id, enable = !row.active](
                               const korvo_ui::ClickEvent&, korvo_ui::EventContext& cx) {
                   cx.stop_propagation();
                   // `enable` was fixed when the row was drawn, so the click asks for what the
                   // label said even if the row has changed since.
                   act(id, false, enable);
                 }));
}

// One clickable row of the table. The cells are added in the order of kColumns, and the height is
// a minimum, so a row with an error line below its name can grow.
Element table_row(const AutomationRow& row, bool selected, const PageInputs& in,
                  const PageListeners& on) {
  const style::Theme& t = in.theme;
  const korvo_ui::Hsla state_color = status_color(row.state, t);
  // min_w_0 lets this flexible column become narrower than its text, which is what gives truncate
  // something to cut.
  Element name_column =
      div().flex().flex_col().flex_1().min_w_0().child(div()
                                                           .truncate()
                                                           .text_size(px(sized(in.ui_size, 0)))
                                                           .text_color(to_hsla(t.panel_fg))
                                                           .font_weight(selected ? 700 : 500)
                                                           .child(row.name));
  // The last error is shown under the name whatever the state is, so a scheduled row can carry one
  // as well.
  if (row.latest_error) {
    name_column.child(div()
                          .truncate()
                          .text_size(px(sized(in.ui_size, -2)))
                          .text_color(to_hsla(t.alert))
                          .child(*row.latest_error));
  }
  const std::string next =
      row.next_run_at ? format_due_in(in.now_unix, *row.next_run_at) : std::string("—");
  Element e = div()
                  .id("korvo-automations-row-" + row.id)
                  .flex()
                  .flex_row()
                  .items_stretch()
                  .min_h(px(sized(in.ui_size, 21)))
                  .cursor_pointer()
                  .border_b(1)
                  .border_color(to_hsla(t.border))
                  .child(cell(in, 0)
                             .gap(rem(0.5))
                             .text_size(px(sized(in.ui_size, -1)))
                             .text_color(state_color)
                             .child(round_dot(state_color))
                             .child(state_label(row.state)))
                  .child(cell(in, 1).py(rem(0.25)).child(std::move(name_column)))
                  .child(cell(in, 2).child(div()
                                               .truncate()
                                               .text_size(px(sized(in.ui_size, -1)))
                                               .text_color(to_hsla(t.muted))
                                               .child(row.agent_id)))
                  .child(cell(in, 3)
                             .text_size(px(sized(in.ui_size, -1)))
                             .text_color(to_hsla(t.muted))
                             .text_right()
                             .child(next))
                  .child(cell(in, 4).px(rem(0.25)).child(row_buttons(row, in, on)))
                  .on_click([select = on.select, id = row.id, selected](const korvo_ui::ClickEvent&,
                                                                        korvo_ui::EventContext&) {
                    // Clicking the selected row again sends no id, which clears the selection and
                    // lets the panel close. `selected` is the value from when the row was drawn.
                    select(selected ? std::nullopt : std::optional<std::string>(id));
                  });
  if (selected) return style::tinted_child(std::move(e), t.panel, t.panel, 0);
  return style::tinted_child(std::move(e), style::kTransparent, t.panel_dim, 0);
}

// Requires page.rows to hold a list, as it is dereferenced unchecked; content makes sure of that
// before calling.
Element listed(const AutomationsPage& page, const PageInputs& in, const PageListeners& on) {
  Element table = div()
                      .id("korvo-automations-table")
                      .flex()
                      .flex_col()
                      .border_t(1)
                      .border_color(to_hsla(in.theme.border))
                      .child(header_row(in));
  // The sorted references point into page.rows, so the list must not change during the loop.
  for (const AutomationRow& row : sorted_rows(*page.rows)) {
    // An empty selection compares unequal to every id, so no row is marked then.
    table.child(table_row(row, page.selected == row.id, in, on));
  }
  return div()
      .flex()
      .flex_col()
      .child(summary_strip(page.summary, in))
      .child(div().pt(rem(1)).pl(rem(1)).pr(rem(1)).pb(rem(0.5)).child(
          style::muted_label(in.theme, "AUTOMATIONS", sized(in.ui_size, -2))))
      .child(std::move(table));
}

Element content(const AutomationsPage& page, const PageInputs& in, const PageListeners& on) {
  // An error takes the place of the list only when there is none. Once rows have arrived they stay
  // on screen despite a later error, which this function then does not show.
  if (!page.rows && page.error) {
    return automations_notice(in, "Automations are unavailable", *page.error);
  }
  // No rows and no error counts as loading, whether or not a request is in flight.
  if (!page.rows) return skeleton_rows(in);
  // An empty list is an answer, unlike a missing one, so it gets the explanation and not the
  // placeholders.
  if (page.rows->empty()) return automations_notice(in, "No automations yet", kEmptyBody);
  return listed(page, in, on);
}

struct Status {
  const char* word;
  style::Rgba color;
};

// The checks run from most to least urgent and the first match wins: with 1 failed and 3 running
// the footer says "Attention".
Status footer_status(const AutomationSummary& s, const style::Theme& t) {
  if (s.review + s.failed > 0) return {"Attention", t.alert};
  if (s.running > 0) return {"Running", t.accent};
  if (s.scheduled > 0) return {"Scheduled", t.ok};
  return {"Idle", t.muted};
}

// The status keeps its full width, while the message takes the rest and is cut when too long. An
// action message replaces the key hint for as long as it is not empty.
Element page_footer(const AutomationsPage& page, const PageInputs& in) {
  const Status status = footer_status(page.summary, in.theme);
  return div()
      .id("korvo-automations-footer")
      .flex()
      .flex_row()
      .items_center()
      .h(px(sized(in.ui_size, 15)))
      .flex_shrink_0()
      .border_t(1)
      .border_color(to_hsla(in.theme.border))
      .px(rem(1))
      .text_size(px(sized(in.ui_size, -1)))
      .text_color(to_hsla(in.theme.muted))
      .child(div()
                 .id("korvo-automations-status")
                 .flex()
                 .flex_row()
                 .items_center()
                 .flex_shrink_0()
                 .gap(rem(0.5))
                 .pr(rem(0.75))
                 .mr(rem(0.75))
                 .border_r(1)
                 .border_color(to_hsla(in.theme.border))
                 .text_color(to_hsla(status.color))
                 .child(round_dot(to_hsla(status.color)))
                 .child(status.word))
      .child(div()
                 .id("korvo-automations-message")
                 .flex_1()
                 .truncate()
                 .child(page.action_message.empty() ? std::string(kHint) : page.action_message));
}

}  // namespace

// Moves a column's base width by the difference from size 13: a base of 96 at size 16 gives 99.
// The result never goes below kMinText, however small the size.
float column_width(float base, float ui_size) {
  return std::max(base + ui_size - kBaseSize, kMinText);
}

float panel_width(float ui_size) { return std::max(ui_size + kPanelExtra, kMinText); }

// A centred title and text for when there is no table to show. The text's width is capped so that
// long messages wrap instead of running across a wide window.
Element automations_notice(const PageInputs& in, std::string title, std::string body) {
  return div()
      .id("korvo-automations-notice")
      .flex()
      .flex_col()
      .items_center()
      .justify_center()
      .flex_1()
      .gap(rem(0.5))
      .child(style::section_title(in.theme, std::move(title), sized(in.ui_size, 2)))
      .child(div()
                 .max_w(px(kNoticeWidth))
                 .text_center()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(in.theme.muted))
                 .child(std::move(body)));
}

// Call once per frame: each call moves the spring on and overwrites `animating`, which stays true
// while the panel is still moving.
Element render_page(AutomationsPage& page, const PageInputs& in, const PageListeners& on,
                    std::optional<Element> picker, bool& animating) {
  // A selection without a list does not open the panel, so losing the rows closes it.
  const bool open = page.rows.has_value() && page.selected.has_value();
  // Written only while open. When the selection is cleared, panel_id still names the last
  // automation, and the panel keeps its content while it slides shut.
  if (open) page.panel_id = page.selected;
  const style::PulseDot spring = style::pulse_dot(page.panel_spring, open, in.energy, in.now);
  animating = spring.animating;
  Element main = div()
                     .id("korvo-automations-main")
                     .flex()
                     .flex_row()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(px(0))
                     .min_h_0()
                     .child(div()
                                .id("korvo-automations-scroll")
                                .flex()
                                .flex_col()
                                .flex_1()
                                .min_w_0()
                                .overflow_y_scroll()
                                .child(content(page, in, on)));
  // The spring may still be at level 0 on the frame where it starts to open, so `animating` counts
  // as well. At rest and closed, the panel is not built at all.
  if ((spring.level > 0 || spring.animating) && page.panel_id) {
    // The panel is given its full width and uncovered according to the level, and it is built for
    // panel_id because the selection may already be gone.
    main.child(style::clip_reveal(render_automation_detail(page, *page.panel_id, in, on),
                                  spring.level, panel_width(in.ui_size))
                   .id("korvo-automations-slide"));
  }
  return div()
      .id("korvo-automations")
      .flex()
      .flex_col()
      .size_full()
      .child(page_header(page, in, on, std::move(picker)))
      .child(std::move(main))
      .child(page_footer(page, in));
}

}  // namespace korvo::gui::automations
