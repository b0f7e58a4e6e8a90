// korvo/gui/mission/detail_pane.cpp — the detail pane at the right of mission control: the
// selected agent in full, the line a blocked agent waits on, the answer field, and the action bar
// whose buttons depend on the row and on answer mode.
#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "korvo/gui/home_paths.h"
#include "korvo/gui/mission/formats.h"
#include "korvo/gui/mission/page_render.h"
#include "korvo/gui/mission/render_parts.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/svg_document.h"

namespace korvo::gui::mission {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using render_parts::page_button;
using style::ButtonKind;
using style::to_hsla;

// Shown when selected_row finds nothing; the action bar is left out then too.
constexpr const char* kEmptyText = "Select an agent to see its usage and act on it.";
constexpr float kAnswerFieldHeight = 28;

// HideDetails folds the pane away and leaves answer mode on, unlike PageButton::Close in the
// action bar, which is about the agent's own pane.
Element pane_header(const PageInputs& in, const PageListeners& on) {
  return style::side_pane_header(in.theme, in.ui_size, "SELECTED AGENT",
                                 page_button(in, "korvo-mission-side-close", "Close",
                                             ButtonKind::Ghost, on, PageButton::HideDetails));
}

Element title_row(const MissionRow& row, const PageInputs& in) {
  const style::Theme& t = in.theme;
  const float f = in.ui_size;
  // A row is live when it has a pane. Without one, "Resumable" replaces its state text, so a
  // closed row in state "done" does not show that word; the colour still comes from state_color.
  const bool live = row.pane.has_value();
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.5))
      .child(style::svg_element(style::brand_mark(row.agent))
                 .size(px(sized(f, 2)))
                 .flex_shrink_0()
                 .text_color(to_hsla(t.fg)))
      .child(style::section_title(t, row.agent, sized(f, 2)))
      .child(div()
                 .text_size(px(sized(f, -1)))
                 .text_color(to_hsla(render_parts::state_color(row, t)))
                 .child(live ? capitalize_first(row.state) : std::string("Resumable")));
}

Element colored_text(std::string text, style::Rgba color) {
  return div().text_color(to_hsla(color)).child(std::move(text));
}

// c is a fraction, so 0.426 reads "43% used". From kCompactAt on, meter and caption both take the
// alert colour.
Element context_value(float c, const PageInputs& in) {
  const bool near = c >= render_parts::kCompactAt;
  const style::Rgba color = near ? in.theme.alert : in.theme.muted;
  const long used = std::lround(static_cast<double>(c) * 100.0);
  // Past kCompactAt the difference is negative, and the floor of 0 keeps a negative percentage out
  // of the caption. Just below it, a gap under half a percent already reads "0% until compact" in
  // the normal colours.
  const long left =
      std::max(std::lround((static_cast<double>(render_parts::kCompactAt) - c) * 100.0), 0L);
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .w_full()
      .child(style::meter_track("korvo-mission-detail-ctx", true,
                                near ? in.theme.alert : in.theme.accent, in.theme, c,
                                sized(in.ui_size, -7)))
      .child(div()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(color))
                 .child(fmt::format("{}% used · {}% until compact", used, left)));
}

// Adds the rows top down to one element, in place. A missing workspace, model, context or cost
// leaves its row out; missing usage as a whole gets a line that says so.
Element detail_rows(const MissionRow& row, const PageInputs& in) {
  const style::Theme& t = in.theme;
  Element rows = div().flex().flex_col();
  if (!row.workspace_name.empty()) rows.child(detail_text_row(in, "Workspace", row.workspace_name));
  rows.child(detail_text_row(in, "Where", row.location));
  // Must come before row.usage is dereferenced below. Workspace and Where need no usage, so they
  // are added first and show without it.
  if (!row.usage) {
    return std::move(rows).child(
        detail_row(in, "Usage", colored_text("No usage data yet", t.muted)));
  }
  const auto& u = *row.usage;
  if (!u.model.empty()) rows.child(detail_row(in, "Model", colored_text(u.model, t.branch)));
  rows.child(
      detail_text_row(in, "Tokens",
                      fmt::format("{} in · {} out · {} cache", format_count(u.tokens_in),
                                  format_count(u.tokens_out), format_count(u.cache_tokens))));
  // Context and cost are optional on their own, even when usage is known. The test is for
  // presence, not for a non-zero value: a cost of 0 shows as "$0.00 (estimate)".
  if (u.context) rows.child(detail_row(in, "Context", context_value(*u.context, in)));
  if (u.cost_usd) {
    rows.child(
        detail_row(in, "Cost", colored_text(fmt::format("${:.2f} (estimate)", *u.cost_usd), t.ok)));
  }
  return rows;
}

Element waiting_box(const std::string& line, const PageInputs& in) {
  return div()
      .id("korvo-mission-waiting")
      .flex()
      .flex_col()
      .p(rem(0.75))
      .gap(rem(0.25))
      .bg(to_hsla(in.theme.panel_dim))
      .border_1()
      .border_color(to_hsla(in.theme.border))
      .rounded(px(style::corner_radius()))
      .child(style::muted_label(in.theme, "WAITING ON", sized(in.ui_size, -2)))
      .child(div()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(in.theme.alert))
                 .child(line));
}

// Dereferences in.answer_field, so the caller has to rule out null first, as render_detail does.
Element answer_field(const PageInputs& in) {
  Element field = style::framed_field("korvo-mission-answer-field", "Answer", true, in.theme,
                                      *in.answer_field, kAnswerFieldHeight, sized(in.ui_size, -2));
  return style::animated_fade("korvo-mission-answer", div().child(std::move(field)));
}

// Takes the free width of the bar, which pushes the buttons added after it to the right edge.
Element spacer() { return div().flex_1(); }

Element action_bar(const MissionPageState& page, const SelectedRow& selected, const PageInputs& in,
                   const PageListeners& on) {
  Element bar = div()
                    .id("korvo-mission-actions")
                    .flex()
                    .flex_row()
                    .items_center()
                    .flex_shrink_0()
                    .p(rem(0.75))
                    .gap(rem(0.5))
                    .border_t(1)
                    .border_color(to_hsla(in.theme.border));
  const MissionRow& row = selected.row;
  // Tested before answer mode, so a row without a pane gets these two buttons even if answer_mode
  // is set. They send the same Go and Close as a live row's buttons, so the handler has to look at
  // the row to tell the cases apart.
  if (!row.pane) {
    return std::move(bar)
        .child(page_button(in, "korvo-mission-resume", "Resume", ButtonKind::Primary, on,
                           PageButton::Go))
        .child(spacer())
        .child(page_button(in, "korvo-mission-dismiss", "Dismiss", ButtonKind::Ghost, on,
                           PageButton::Close));
  }
  // The early return keeps Go, Fork and Close out of the bar while an answer is being written.
  if (page.answer_mode) {
    return std::move(bar)
        .child(spacer())
        .child(page_button(in, "korvo-mission-answer-cancel", "Cancel", ButtonKind::Ghost, on,
                           PageButton::CancelAnswer))
        .child(page_button(in, "korvo-mission-answer-send", "Send", ButtonKind::Primary, on,
                           PageButton::SendAnswer));
  }
  bar.child(page_button(in, "korvo-mission-go", "Go", ButtonKind::Primary, on, PageButton::Go));
  // States are compared as exact text: "blocked" adds Approve, "working" adds Stop, any other
  // state adds neither.
  if (row.state == "blocked") {
    bar.child(page_button(in, "korvo-mission-approve", "Approve", ButtonKind::Secondary, on,
                          PageButton::Approve));
  }
  bar.child(page_button(in, "korvo-mission-answer", "Answer", ButtonKind::Secondary, on,
                        PageButton::Answer));
  if (row.state == "working") {
    bar.child(
        page_button(in, "korvo-mission-stop", "Stop", ButtonKind::Secondary, on, PageButton::Stop));
  }
  // Compared by id, so a pending close belongs to one row: with pending_close at "pane:7",
  // selecting "pane:9" shows plain Close again. Both looks send PageButton::Close under the same
  // element id, so the handler tells the first click from the confirming one.
  const bool confirming = page.pending_close == selected.id;
  return std::move(bar)
      .child(page_button(in, "korvo-mission-fork", "Fork", ButtonKind::Ghost, on, PageButton::Fork))
      .child(spacer())
      .child(page_button(in, "korvo-mission-close-pane", confirming ? "Confirm close" : "Close",
                         confirming ? ButtonKind::Danger : ButtonKind::Ghost, on,
                         PageButton::Close));
}

}  // namespace

Element detail_row(const PageInputs& in, std::string label, Element value) {
  return style::detail_row(in.theme, in.ui_size, std::move(label), std::move(value), in.ui_size);
}

Element detail_text_row(const PageInputs& in, std::string label, std::string value) {
  return detail_row(in, std::move(label), korvo_ui::text(std::move(value)));
}

Element render_detail(const MissionPageState& page, const PageInputs& in, const PageListeners& on,
                      bool stacked) {
  // Kept as a local to the end of the function, because row and the call to action_bar refer into
  // it.
  const std::optional<SelectedRow> selected = selected_row(page);
  Element body = div().flex().flex_col().p(rem(1)).gap(rem(1.25));
  if (!selected) {
    body.child(div()
                   .text_size(px(sized(in.ui_size, -1)))
                   .text_color(to_hsla(in.theme.muted))
                   .child(kEmptyText));
  } else {
    const MissionRow& row = selected->row;
    Element content = div()
                          .flex()
                          .flex_col()
                          .gap(rem(0.75))
                          .child(title_row(row, in))
                          .child(detail_rows(row, in));
    // Prompts are keyed by pane, so row.pane is tested before it is dereferenced. A prompt held
    // for an agent that is no longer blocked stays hidden, and a blocked agent without an entry
    // goes without the box.
    if (row.pane && row.state == "blocked") {
      if (auto prompt = page.prompts.find(*row.pane); prompt != page.prompts.end()) {
        content.child(waiting_box(prompt->second, in));
      }
    }
    // The pane test matches action_bar, which offers Cancel and Send only for rows with a pane.
    if (page.answer_mode && row.pane && in.answer_field != nullptr) {
      content.child(answer_field(in));
    }
    body.child(std::move(content));
  }
  // Header and action bar are siblings of the scroll area, so they stay in view while long details
  // scroll. min_h_0 lets the area shrink below its content's height; without it the content could
  // stretch the pane instead of scrolling.
  Element pane = div()
                     .id("korvo-mission-side")
                     .flex()
                     .flex_col()
                     .min_h_0()
                     .child(pane_header(in, on))
                     .child(div()
                                .id("korvo-mission-side-scroll")
                                .flex_1()
                                .min_h_0()
                                .overflow_y_scroll()
                                .child(std::move(body)));
  if (selected) pane.child(action_bar(page, *selected, in, on));
  // Stacked, the pane shares its parent's space and has no left border; otherwise it fills its
  // parent and the border marks its left edge.
  if (stacked) {
    pane.flex_1().min_w_0();
  } else {
    pane.w_full().h_full().border_l(1).border_color(to_hsla(in.theme.border));
  }
  return style::animated_fade("korvo-mission-side", std::move(pane));
}

}  // namespace korvo::gui::mission
