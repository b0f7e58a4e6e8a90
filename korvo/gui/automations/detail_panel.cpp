// The automation detail panel beside the automations list: the selected automation's fields,
// next runs, task, gate and run history, with Run now and Pause / Enable.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "korvo/gui/automations/page_render.h"
#include "korvo/gui/automations/page_sizes.h"
#include "korvo/gui/home_paths.h"
#include "korvo/gui/mission/formats.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/tasks/option_rows.h"

namespace korvo::gui::automations {
namespace {

using korvo_client::mission::AutomationRun;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// Shares of the panel's width for the three loading bars, uneven so that they resemble lines of
// text.
constexpr std::array<float, 3> kDetailSkeletonWidths{0.60f, 0.80f, 0.50f};

// The labelled rows built by the two helpers below go through here, which keeps their label and
// text size the same whether the value is plain text or an element such as the path tags.
Element detail_field_row(const PageInputs& in, std::string label, Element value) {
  return style::detail_row(in.theme, in.ui_size, std::move(label), std::move(value),
                           sized(in.ui_size, 0));
}

Element automation_field_row(const PageInputs& in, std::string label, std::string value) {
  return detail_field_row(in, std::move(label), korvo_ui::text(std::move(value)));
}

Element automation_paths_row(const PageInputs& in, Element value) {
  return detail_field_row(in, "Paths", std::move(value));
}

Element automation_section(const PageInputs& in, std::string title, Element body) {
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .child(style::muted_label(in.theme, std::move(title), sized(in.ui_size, -2)))
      .child(std::move(body));
}

Element automation_text_block(const PageInputs& in, std::string text) {
  return style::code_block(in.theme, in.terminal_font, in.ui_size, std::move(text));
}

// A run waiting for review gets the alert colour just like a failed one, and one that has not
// started yet counts as running. A status not named here is drawn muted, so an unfamiliar one
// still shows up in the history.
style::Rgba run_color(const std::string& status, const style::Theme& t) {
  if (status == "failed" || status == "review") return t.alert;
  if (status == "running" || status == "pending" || status == "starting") return t.accent;
  if (status == "succeeded" || status == "delivered") return t.ok;
  return t.muted;
}

Element run_history(const AutomationDetail& d, const PageInputs& in) {
  // The history section is drawn for every loaded automation, so an empty list needs a line of its
  // own or the heading would stand over nothing.
  if (d.runs.empty()) {
    return div()
        .text_size(px(sized(in.ui_size, -1)))
        .text_color(to_hsla(in.theme.muted))
        .child("No runs yet");
  }
  Element list = div().flex().flex_col().gap(rem(0.5));
  // Runs appear in the order the detail gives them; nothing is sorted here. The run's id is part
  // of the element id, which keeps the entries apart.
  for (const AutomationRun& run : d.runs) {
    Element entry = div()
                        .id("korvo-automations-run-entry-" + run.id)
                        .flex()
                        .flex_col()
                        .child(div()
                                   .flex()
                                   .flex_row()
                                   .items_center()
                                   .gap(rem(0.5))
                                   .text_size(px(sized(in.ui_size, -1)))
                                   .child(div()
                                              .text_color(to_hsla(run_color(run.status, in.theme)))
                                              .child(capitalize_first(run.status)))
                                   .child(div()
                                              .text_color(to_hsla(in.theme.muted))
                                              .child(mission::format_date(run.scheduled_at))));
    // Only a run with an error gets this second line. The entry is extended in place and moved
    // into the list afterwards, so the line has to be added before the move.
    if (run.error) {
      entry.child(div()
                      .text_size(px(sized(in.ui_size, -2)))
                      .text_color(to_hsla(in.theme.alert))
                      .child(*run.error));
    }
    list.child(std::move(entry));
  }
  return list;
}

// Builds the panel from the loaded detail alone, without looking at the list row. Schedule,
// policy, target and agent are always shown, even when empty, while mode, access, paths, next runs
// and gate are left out when there is nothing to show.
Element loaded_body(const AutomationDetail& d, const PageInputs& in) {
  const style::Theme& t = in.theme;
  Element body = div().flex().flex_col().gap(rem(1));
  body.child(div()
                 .font_bold()
                 .text_size(px(sized(in.ui_size, 2)))
                 .text_color(to_hsla(t.fg))
                 .child(d.name));
  // The State row is written out by hand because its value carries an element id and its own
  // colour, which the text row helper has no way to set.
  Element fields = div()
                       .flex()
                       .flex_col()
                       .gap(rem(0.25))
                       .child(div()
                                  .flex()
                                  .flex_row()
                                  .gap(rem(0.75))
                                  .text_size(px(sized(in.ui_size, -1)))
                                  .child(div().text_color(to_hsla(t.muted)).child("State"))
                                  .child(div()
                                             .id("korvo-automations-detail-state")
                                             .text_color(to_hsla(t.panel_fg))
                                             .child(d.enabled ? "Armed" : "Paused")))
                       .child(automation_field_row(in, "Schedule", d.schedule))
                       .child(automation_field_row(in, "Policy", d.policy))
                       .child(automation_field_row(in, "Target", d.target))
                       .child(automation_field_row(in, "Agent", d.agent_id));
  if (!d.mode.empty()) fields.child(automation_field_row(in, "Run in", d.mode));
  if (!d.access.empty()) {
    fields.child(
        automation_field_row(in, "Access", capitalize_first(tasks::humanize_identifier(d.access))));
  }
  if (!d.paths.empty()) {
    // The tags wrap onto new lines. Without the zero minimum width a flex item will not shrink
    // below its content, and long paths could push the panel wider.
    Element pills = div().flex().flex_row().flex_wrap().gap(rem(0.25)).min_w_0().w_full();
    for (const std::string& path : d.paths) {
      pills.child(style::outline_tag(path, t, sized(in.ui_size, -1)));
    }
    fields.child(automation_paths_row(in, std::move(pills)));
  }
  body.child(std::move(fields));
  if (!d.upcoming.empty()) {
    Element runs = div().flex().flex_col().gap(rem(0.25));
    // Each time is a Unix time in seconds, shown both as a date and as the time left. All of them
    // are measured against the one now_unix of this draw, so the rows agree with each other.
    for (std::uint64_t at : d.upcoming) {
      runs.child(
          div()
              .flex()
              .flex_row()
              .gap(rem(0.5))
              .text_size(px(sized(in.ui_size, -1)))
              .child(div().text_color(to_hsla(t.panel_fg)).child(mission::format_date(at)))
              .child(div().text_color(to_hsla(t.muted)).child(format_due_in(in.now_unix, at))));
    }
    body.child(automation_section(in, "NEXT RUNS", std::move(runs)));
  }
  // Title and prompt share one block with a blank line between them: "Nightly" and "Run the tests"
  // become "Nightly", an empty line, "Run the tests". Without a prompt the title stands alone,
  // with no trailing blank lines.
  const std::string task = d.prompt.empty() ? d.title : fmt::format("{}\n\n{}", d.title, d.prompt);
  body.child(automation_section(in, "TASK", automation_text_block(in, task)));
  if (d.gate) body.child(automation_section(in, "GATE", automation_text_block(in, *d.gate)));
  body.child(automation_section(in, "RUN HISTORY", run_history(d, in)));
  return body;
}

// Picks one of three bodies: the error text, the loaded detail, or the loading bars. The bars are
// the fallback, so they also cover an empty slot and a detail that belongs to another automation.
Element body_for(const AutomationsPage& page, const std::string& id, const PageInputs& in) {
  // The slot holds one detail at a time. If it holds b's while the panel shows a, the ids differ
  // and the bars are drawn, so b's fields never appear under a. An empty detail_id equals no id.
  const bool ours = page.detail_id == id && page.detail.has_value();
  if (ours) {
    // get_if gives null when the variant holds another alternative, so a detail that is still
    // loading passes both checks and falls through to the bars.
    if (const auto* error = std::get_if<DetailError>(&*page.detail)) {
      return div()
          .id("korvo-automations-detail-error")
          .text_size(px(sized(in.ui_size, -1)))
          .text_color(to_hsla(in.theme.alert))
          .child(error->text);
    }
    if (const auto* loaded = std::get_if<AutomationDetail>(&*page.detail)) {
      return loaded_body(*loaded, in);
    }
  }
  Element bars = div().flex().flex_col().gap(rem(0.5));
  // The index goes into the element id so that the three bars do not share one.
  for (std::size_t i = 0; i < kDetailSkeletonWidths.size(); ++i) {
    bars.child(style::skeleton("korvo-automations-detail-skeleton-" + std::to_string(i), in.theme,
                               korvo_ui::relative(kDetailSkeletonWidths[i]), in.ui_size));
  }
  return bars;
}

// Returns nothing when it is not known whether the automation is enabled, as the second button
// could then be given neither a label nor an action. The caller leaves out the whole footer in
// that case, Run now included.
std::optional<Element> detail_footer(const AutomationsPage& page, const std::string& id,
                                     const PageInputs& in, const PageListeners& on) {
  const std::optional<bool> enabled = enabled_of(page, id);
  if (!enabled) return std::nullopt;
  auto button = [&](std::string button_id, std::string label, style::ButtonKind kind) {
    return style::text_button(std::move(button_id), std::move(label), kind, in.theme, true,
                              sized(in.ui_size, -1), kButtonHeight, kButtonPadding);
  };
  return div()
      .id("korvo-automations-detail-footer")
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.5))
      .flex_shrink_0()
      .px(rem(1))
      .py(rem(0.75))
      .border_t(1)
      .border_color(to_hsla(in.theme.border))
      .child(button("korvo-automations-detail-run", "Run now", style::ButtonKind::Primary)
                 .on_click([act = on.act, id](const korvo_ui::ClickEvent&,
                                              korvo_ui::EventContext&) { act(id, true, false); }))
      .child(button("korvo-automations-detail-toggle", *enabled ? "Pause" : "Enable",
                    style::ButtonKind::Secondary)
                 .on_click([act = on.act, id, enable = !*enabled](const korvo_ui::ClickEvent&,
                                                                  korvo_ui::EventContext&) {
                   // The new state was fixed when the button was drawn, from the same value as its
                   // label. With enabled true the label reads "Pause" and the click sends enable =
                   // false, so a click does what the label said even if the state has changed
                   // since that draw.
                   act(id, false, enable);
                 }));
}

}  // namespace

// Stacks a header, a scrolling body and an optional footer. It only reads the page; clicks go out
// through the listeners, so the panel changes on a later draw.
Element render_automation_detail(const AutomationsPage& page, const std::string& id,
                                 const PageInputs& in, const PageListeners& on) {
  Element header = style::side_pane_header(
      in.theme, in.ui_size, "AUTOMATION",
      style::text_button("korvo-automations-side-close", "Close", style::ButtonKind::Ghost,
                         in.theme, true, sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
          .on_click([select = on.select](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
            // Closing the panel is the same as selecting nothing, which also discards the detail
            // and any answer still awaited.
            select(std::nullopt);
          }));
  // The panel takes the full height, and its middle part fills what the header and footer leave.
  // The zero minimum height lets that part become shorter than its content, so it scrolls and does
  // not push the footer out of view.
  Element panel = div()
                      .id("korvo-automations-side")
                      .flex()
                      .flex_col()
                      .w(px(panel_width(in.ui_size)))
                      .h_full()
                      .border_l(1)
                      .border_color(to_hsla(in.theme.border))
                      .child(std::move(header))
                      .child(div()
                                 .id("korvo-automations-side-scroll")
                                 .flex()
                                 .flex_col()
                                 .flex_1()
                                 .min_h_0()
                                 .overflow_y_scroll()
                                 .p(rem(1))
                                 .child(body_for(page, id, in)));
  // Added after the scrolling part and beside it, not inside it, so the buttons stay at the bottom
  // while the fields scroll.
  if (auto buttons = detail_footer(page, id, in, on)) panel.child(std::move(*buttons));
  return style::animated_fade("korvo-automations-side-fade", std::move(panel));
}

}  // namespace korvo::gui::automations
