// Sections 32 to 34: the nine task states with their glyphs and the small chips of a task card,
// a miniature board of three cards joined by two connectors, and the machine and navigation
// rows. No listeners.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/task_status_look.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::TaskStatus;
using style::to_hsla;

// The index of a row in the table below is also the suffix of its element ids, so the order of the
// table is part of what the tests check.
struct StateChip {
  TaskStatus status;
  std::string_view label;
};
// Moving a row renames the chips after it: Done is at 5, so it is "pg-task-chip-5" with the glyph
// "pg-task-glyph-5". The test file repeats this order and picks Queued, Done and Merged by the
// indexes 4, 5 and 7.
constexpr std::array<StateChip, 9> kStateChips{{
    {TaskStatus::Running, "Running"},
    {TaskStatus::Claimed, "Claimed"},
    {TaskStatus::Review, "In review"},
    {TaskStatus::Blocked, "Blocked"},
    {TaskStatus::Queued, "Queued"},
    {TaskStatus::Done, "Done"},
    {TaskStatus::Merging, "Merging"},
    {TaskStatus::Merged, "Merged"},
    {TaskStatus::Failed, "Failed"},
}};

// Just large enough for the cards: the right one starts at 214 and is 150 wide, which gives 364;
// the lower left one starts at 72 and is 56 high, which gives 128.
constexpr float kBoardWidth = 364, kBoardHeight = 128;
// The link ends in board_content are worked out by hand from this size and from the card
// positions, so a new size needs new numbers there.
constexpr float kCardWidth = 150, kCardHeight = 56;
constexpr float kConnectorWidth = 1.5f;

// Takes the string by value and moves it into the element, so a caller may pass a temporary.
Element task_text(std::string s, float size, style::Rgba color) {
  return div().text_size(px(size)).text_color(to_hsla(color)).child(text(std::move(s)));
}

// The index must be below kStateChips.size(), as the array access is unchecked; the loop in
// task_status_content keeps to that.
Element state_chip(const UiPlaygroundView& v, std::size_t index) {
  const StateChip& chip = kStateChips[index];
  const std::string n = std::to_string(index);
  // The glyph takes the interface font size itself and the label one step less: 13 and 12 at font
  // size 13.
  return div()
      .id("pg-task-chip-" + n)
      .flex()
      .items_center()
      .gap(px(8))
      .child(style::task_status_icon(chip.status, v.theme, ui_size(v, 0))
                 .id("pg-task-glyph-" + n))
      .child(task_text(std::string(chip.label), ui_size(v, -1), v.theme.panel_fg));
}

}  // namespace

// Nine chips from the table come first, then three card chips. They all share one wrapping row, so
// a narrow window moves the later ones to a new line.
Element task_status_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  const float small = ui_size(v, -2);
  Element row = div().id("pg-task-chips").flex().flex_wrap().items_center().gap(px(16));
  // child() adds to the row in place, which is why its result can be dropped here and chained
  // further below.
  for (std::size_t i = 0; i < kStateChips.size(); ++i) row.child(state_chip(v, i));
  row.child(style::outline_tag("after t1", t, small).id("pg-chip-after"))
      .child(style::outline_tag("src/auth/** +2", t, small).id("pg-chip-scope"))
      .child(style::branch_label_small(t, "main", small).id("pg-chip-branch"));
  return row;
}

// The links use board coordinates. A link leaves a left card at its right edge, x = 150, and at
// half its height: 0 + 28 = 28 for the upper card, 72 + 28 = 100 for the lower one. Both arrive at
// x = 214, y = 28, the left middle of the card placed at 214, 0.
Element board_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  // Both links end at the left middle of the selected card; the second is fainter and dashed.
  std::vector<style::Connector> links{
      {to_hsla(t.muted.with_alpha_scaled(0.75f)), {kCardWidth, 28}, {214, 28}, true, false, false},
      {to_hsla(t.muted.with_alpha_scaled(0.35f)), {kCardWidth, 100}, {214, 28}, true, false, true},
  };
  // One layout serves the three cards, so they can't differ in size or font; the calls below vary
  // the id, title, selection and position.
  const BoardLayout layout{t, kCardWidth, kCardHeight, ui_size(v, 0)};
  return div()
      .id("pg-board")
      .relative()
      .flex_shrink_0()
      .w(px(kBoardWidth))
      .h(px(kBoardHeight))
      .child(style::connector_layer(std::move(links), kConnectorWidth).id("pg-board-links"))
      .child(board_card(layout, "pg-board-a", "Waiting link", false, 0, 0))
      .child(board_card(layout, "pg-board-b", "Settled link", false, 0, 72))
      .child(board_card(layout, "pg-board-c", "Selected", true, 214, 0));
}

// The machine row is built in two steps, text block first, and moved into the column ahead of the
// two navigation rows. Their ids are set here, on what nav_row returns.
Element rows_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  const float small = ui_size(v, -2);
  // The text block starts from no width and takes only what the actions leave.
  Element machine_text =
      div()
          .flex()
          .flex_col()
          .gap(px(4))
          .flex_1()
          .flex_basis(px(0))
          .min_w_0()
          .child(task_text("devbox", ui_size(v, 0), t.fg))
          .child(div()
                     .flex()
                     .items_center()
                     .gap(px(8))
                     .text_size(px(small))
                     .text_color(to_hsla(t.muted))
                     .child(text("dev@devbox"))
                     .child(div().text_color(to_hsla(t.ok)).child(text("online"))));
  // The row fills the width and its text block grows, which pushes "Disable" and "Remove" to the
  // right end. Both are plain text elements. The corner radius is read while the row is built, so
  // a new radius shows after the next render.
  Element machine = div()
                        .id("pg-machine-row")
                        .flex()
                        .items_center()
                        .gap(px(12))
                        .w_full()
                        .p(px(8))
                        .rounded(px(style::corner_radius()))
                        .bg(to_hsla(t.panel))
                        .border_1()
                        .border_color(to_hsla(t.border))
                        .child(std::move(machine_text))
                        .child(task_text("Disable", small, t.fg))
                        .child(task_text("Remove", small, t.muted));
  return div()
      .id("pg-rows")
      .flex()
      .flex_col()
      .gap(px(8))
      .w_full()
      .child(std::move(machine))
      .child(nav_row(v, "Mission Control", false).id("pg-nav-mission"))
      .child(nav_row(v, "Orchestration", true).id("pg-nav-orchestration"));
}

}  // namespace korvo::gui::ui_playground
