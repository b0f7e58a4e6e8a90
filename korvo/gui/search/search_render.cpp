/*
 * Turns the search page's inputs into element trees and keeps no state between calls. The results
 * view stacks filter chips, the field, error lines, a scrolling list and a key hint, while the
 * consent panel stacks its text, a card of sources and the buttons for the current state. Clicks
 * change nothing here: each handler passes a SearchCommand to the sink in the inputs, and the
 * effect shows once the caller renders again with new inputs. Element ids are built from machine
 * names and row indexes, and the tests find elements by them.
 */
#include "korvo/gui/search/search_render.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"

namespace korvo::gui::search {
namespace {

using korvo_index::model::Agent;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// The two page widths are upper limits: both views also ask for full width, so they shrink with a
// narrower window.
constexpr float kPageWidth = 720;
constexpr float kConsentWidth = 560;
constexpr float kFieldHeight = 30;
constexpr float kRowHeight = 48;
constexpr float kChipHeight = 24;
// An inactive chip is drawn this opaque.
constexpr float kInactiveChip = 0.55f;
constexpr float kEmptyIcon = 24;

// Sends `command` to the window when the element is clicked.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> send(
    const SearchCommandSink& on, SearchCommand command) {
  // The sink is copied and the command moved into the handler, because the handler runs after the
  // render call has returned. The captured command is not consumed by a click, so a second click
  // sends the same one again.
  return [on, command = std::move(command)](const korvo_ui::ClickEvent&,
                                            korvo_ui::EventContext& ecx) { on(command, ecx); };
}

// `active` changes only the look (border, fill and opacity). The click handler is attached either
// way, so clicking the active chip sends its command again. The label is one pixel smaller than
// the interface text but never below 8: a size of 13 gives 12, and 8 stays 8.
Element chip(const SearchLook& look, std::string id, std::string label, bool active,
             const SearchCommandSink& on, SearchCommand command) {
  const style::Theme& theme = look.theme;
  return div()
      .id(std::move(id))
      .flex()
      .items_center()
      .flex_shrink_0()
      .h(px(kChipHeight))
      .px(px(10))
      .rounded_full()
      .border_1()
      .border_color(to_hsla(active ? theme.border_strong : theme.border))
      .bg(to_hsla(active ? theme.panel : theme.panel_dim))
      .text_size(px(std::max(look.ui_size - 1, 8.0f)))
      .text_color(to_hsla(theme.panel_fg))
      .cursor_pointer()
      .when(!active, [](Element& e) { e.opacity(kInactiveChip); })
      .on_click(send(on, std::move(command)))
      .child(korvo_ui::text(std::move(label)));
}

Element chip_row() { return div().flex().flex_row().flex_wrap().gap(px(6)); }

// No chosen machine makes "All machines" the active chip, and its command carries nullopt to clear
// the filter. If the chosen machine is not among the chips, no chip is drawn active.
Element machine_chips(const ResultsInputs& in) {
  Element row = chip_row().id("korvo-search-machines");
  row.child(chip(in.look, "korvo-search-machine-all", "All machines", !in.machine, in.on,
                 MachineChosen{std::nullopt}));
  for (const auto& source : in.machine_chips) {
    // Ids, the comparison and the command use the source's name; the label is only what the user
    // reads. An unset `in.machine` compares unequal to each name.
    row.child(chip(in.look, "korvo-search-machine-" + source.name, source.label,
                   in.machine == source.name, in.on, MachineChosen{source.name}));
  }
  return row;
}

// The agents are written out by hand, so another Agent value would need its own chip here.
Element agent_chips(const ResultsInputs& in) {
  return chip_row()
      .id("korvo-search-agents")
      .child(chip(in.look, "korvo-search-agent-all", "All agents", !in.agent, in.on,
                  AgentChosen{std::nullopt}))
      .child(chip(in.look, "korvo-search-agent-pi", "Pi", in.agent == Agent::Pi, in.on,
                  AgentChosen{Agent::Pi}))
      .child(chip(in.look, "korvo-search-agent-claude", "Claude", in.agent == Agent::Claude, in.on,
                  AgentChosen{Agent::Claude}));
}

// A flex item does not normally shrink below the width of its content. The zero minimum width
// allows it to, so that long text is cut off instead of pushing its neighbours out.
Element one_line(std::string text) {
  return div().min_w_0().truncate().child(korvo_ui::text(std::move(text)));
}

// The wording comes from the caller, so the same layout serves an empty index and a filter that
// matches nothing.
Element empty_list(const ResultsInputs& in) {
  const style::TextScale sizes = style::text_scale_for(in.look.ui_size);
  return div().flex().justify_center().pt(rem(2)).child(style::empty_state_titled(
      in.look.theme, sizes,
      style::icon("search").size(px(kEmptyIcon)).text_color(to_hsla(in.look.theme.muted)),
      std::string(in.empty.title), std::string(in.empty.text)));
}

Element paragraph(const SearchLook& look, std::string text) {
  return korvo_ui::text(std::move(text))
      .text_size(px(look.ui_size))
      .text_color(to_hsla(look.theme.panel_fg));
}

// The command carries the source's name and not the wanted state, so the receiver works out the
// new tick. The box keeps showing `source.ticked` until the inputs change.
Element source_row(const ConsentInputs& in, const SourceRow& source) {
  const style::Theme& theme = in.look.theme;
  Element row = div().flex().flex_col().gap(px(2)).py(px(6)).child(
      style::checkbox("korvo-search-source-" + source.name, source.ticked, source.label, theme,
                      in.look.ui_size)
          .on_click(send(in.on, SourceToggled{source.name})));
  // A source's error stays visible whether or not the source is ticked.
  if (source.error) {
    row.child(one_line(*source.error)
                  .pl(px(22))
                  .text_size(px(std::max(in.look.ui_size - 1, 8.0f)))
                  .text_color(to_hsla(theme.alert)));
  }
  return row;
}

}  // namespace

// `i` must be below `in.rows.size()`, as the index is not checked here. The click sends the index
// and not a session, so the receiver must look it up in the same rows that were drawn.
Element render_row(const ResultsInputs& in, std::size_t i) {
  const style::Theme& theme = in.look.theme;
  const ResultRow& r = in.rows[i];
  const bool selected = i == in.selected;
  const float small = std::max(in.look.ui_size - 1, 8.0f);
  Element row =
      div()
          .id(fmt::format("korvo-search-row-{}", i))
          .flex()
          .flex_row()
          .items_center()
          .gap(px(10))
          .h(px(kRowHeight))
          .px(px(12))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .on_click(send(in.on, RowOpened{i}))
          .child(style::svg_element(style::brand_mark(korvo_index::model::agent_text(r.agent)))
                     .size(px(16))
                     .flex_shrink_0()
                     .text_color(to_hsla(theme.panel_fg)))
          .child(
              div()
                  .flex()
                  .flex_col()
                  .flex_1()
                  .min_w_0()
                  .gap(px(2))
                  .child(one_line(r.title)
                             .text_size(px(in.look.ui_size))
                             .font_weight(selected ? 700 : 500)
                             .text_color(to_hsla(selected ? theme.selection_fg : theme.panel_fg)))
                  .child(one_line(r.detail).text_size(px(small)).text_color(to_hsla(theme.muted))))
          .child(div()
                     .flex_shrink_0()
                     .text_size(px(small))
                     .text_color(to_hsla(theme.muted))
                     .child(korvo_ui::text(r.age)));
  // Other rows get no background of their own, so the selected one stands out by fill as well as
  // by its heavier title.
  if (selected) row.bg(to_hsla(theme.selection_bg));
  return row;
}

// The column fills the height it is given, and only the list inside it grows and scrolls. The
// chips, error lines and key hint therefore stay in view however many rows there are.
Element render_results(const ResultsInputs& in) {
  const style::Theme& theme = in.look.theme;
  Element column = div()
                       .id("korvo-search-results")
                       .flex()
                       .flex_col()
                       .gap(px(10))
                       .w_full()
                       .max_w(px(kPageWidth))
                       .h_full()
                       .min_h_0();
  // The caller decides when a machine filter makes sense: an empty list leaves the whole row out,
  // "All machines" included.
  if (!in.machine_chips.empty()) column.child(machine_chips(in));
  column.child(agent_chips(in));
  // A null field is allowed and leaves the search box out.
  if (in.field != nullptr) {
    column.child(style::search_field("korvo-search-field", in.field_focused, theme, *in.field,
                                     kFieldHeight, 14));
  }
  for (const auto& line : in.error_lines) {
    column.child(one_line(line)
                     .text_size(px(std::max(in.look.ui_size - 1, 8.0f)))
                     .text_color(to_hsla(theme.alert)));
  }
  // Without the zero minimum height the list would grow to fit its rows and push the hint down
  // instead of scrolling. The scroll handle comes from the inputs because this element is rebuilt
  // on each render.
  Element list = div()
                     .id("korvo-search-list")
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_h_0()
                     .overflow_y_scroll()
                     .track_scroll(in.list);
  if (in.rows.empty()) {
    list.child(empty_list(in));
  } else {
    for (std::size_t i = 0; i < in.rows.size(); ++i) list.child(render_row(in, i));
  }
  column.child(std::move(list));
  // The hint is two pixels below the interface size with the same floor of 8, so 13 gives 11.
  column.child(
      style::muted_label(theme, kKeyHint, std::max(in.look.ui_size - 2, 8.0f)).font_weight(400));
  return column;
}

// `allowed` picks the title and the buttons, while the explanation and the source list are the
// same in both states. `can_allow` matters only before indexing is allowed, and `armed` only
// after.
Element render_consent(const ConsentInputs& in) {
  const style::Theme& theme = in.look.theme;
  const style::TextScale sizes = style::text_scale_for(in.look.ui_size);
  Element panel =
      div()
          .id("korvo-search-consent")
          .flex()
          .flex_col()
          .gap(px(12))
          .w_full()
          .max_w(px(kConsentWidth))
          .child(style::section_title(theme, in.allowed ? "Sources" : "Index your agent sessions",
                                      sizes.second))
          .child(paragraph(in.look,
                           "korvo can index the sessions your coding agents have saved, so you "
                           "can search them, resume one, and see how much you use each agent and "
                           "model."))
          .child(paragraph(in.look,
                           "It reads the transcript files in ~/.claude/projects and "
                           "~/.pi/agent/sessions on each machine ticked below."))
          .child(paragraph(
              in.look,
              fmt::format("It keeps each session's title, folder, branch and times, plus per-hour "
                          "token counts and model names, in {}/index.db on this computer. Titles "
                          "can be the start of a session's first prompt; no other message text is "
                          "stored.",
                          in.index_folder)))
          .child(paragraph(in.look,
                           "A remote machine is read over SSH only while it is ticked. Turning "
                           "indexing off deletes the index."))
          .child(style::muted_label(theme, "SOURCES", sizes.fifth));
  Element card = style::section_card(theme).id("korvo-search-sources");
  // Sources appear in the order given; with none, the card is drawn without rows.
  for (const auto& source : in.sources) card.child(source_row(in, source));
  panel.child(std::move(card));
  Element buttons = div().flex().flex_row().gap(px(8));
  if (in.allowed) {
    buttons.child(style::text_button("korvo-search-done", "Done", style::ButtonKind::Secondary,
                                     theme, true, in.look.ui_size, 28, 12)
                      .on_click(send(in.on, DonePressed{})));
    // Arming changes only the label. Both presses send the same DeletePressed, so telling the
    // first from the second is up to the receiver.
    buttons.child(style::text_button(
                      "korvo-search-off",
                      in.armed ? "Press again to delete the index" : "Turn off and delete index",
                      style::ButtonKind::Danger, theme, true, in.look.ui_size, 28, 12)
                      .on_click(send(in.on, DeletePressed{})));
  } else {
    Element allow =
        style::text_button("korvo-search-allow", "Allow indexing", style::ButtonKind::Primary,
                           theme, in.can_allow, in.look.ui_size, 28, 12);
    // The handler is left off as well as the button being drawn disabled, so a click cannot send
    // AllowPressed while `can_allow` is false.
    if (in.can_allow) allow.on_click(send(in.on, AllowPressed{}));
    buttons.child(std::move(allow));
  }
  panel.child(std::move(buttons));
  return panel;
}

}  // namespace korvo::gui::search
