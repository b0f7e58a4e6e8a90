/*
 * Turns one entry of the display list into an element. render_display_row picks the builder by the
 * entry's type and checks the entry's indices first, because the row builders look rows up without
 * a check of their own. A unified line and each half of a pair are put together from the same
 * gutter, line and add-note pieces. The state is only read here: a click or an add-note press goes
 * out through the inputs' `on` callback, and its effect shows when the rows are next built.
 */
#include "korvo/gui/diff/diff_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "korvo/gui/diff/code_style.h"
#include "korvo/gui/diff/note_views.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::diff {
namespace {

using diff_model::NoteSide;
using diff_model::RowKind;
using diff_model::RowLine;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// Tints of the rows, as shares of their token's own alpha.
constexpr float kCursorTint = 0.08f;
constexpr float kLineHoverTint = 0.05f;
// Weaker than the unified hover, since it covers both halves of a pair at once.
constexpr float kPairHoverTint = 0.03f;
// Translucent, so a cursor, range or hover tint on the row behind still shows through a changed
// line.
constexpr float kChangeTint = 0.14f;
constexpr float kRangeTint = 0.6f;
constexpr float kEmptySideTint = 0.6f;
// The add-note icon's share of its button.
constexpr float kAddIconShare = 0.7f;
// The rows' fills are square.
constexpr std::uint8_t kSquare = 0;

// The gutter, the hunk header and the line all take their font from here, which keeps numbers and
// text at one size.
Element code_text(Element e, const RowLook& look) {
  return std::move(e).font_family(look.code_family).text_size(px(style::sized(look.ui_size, -1)));
}

// The anchor may lie on either side of the cursor, and both ends count: anchor 4 with cursor 2
// covers rows 2, 3 and 4. The anchor means nothing while no range is active.
bool in_range(const diff_model::DiffState& s, std::size_t row) {
  return s.range_active && row >= std::min(s.range_anchor, s.cursor) &&
         row <= std::max(s.range_anchor, s.cursor);
}

// In the unified layout a context line counts as the new side, so clicks and notes on it use its
// new number.
NoteSide side_of(const RowLine& line) {
  return line.kind == RowKind::Deletion ? NoteSide::Old : NoteSide::New;
}

// Empty when the line does not exist on that side, such as an addition on the old side. The gutter
// then stays blank.
std::optional<std::uint32_t> number_on(const RowLine& line, NoteSide side) {
  return side == NoteSide::Old ? line.old_line : line.new_line;
}

std::string line_group(std::size_t index) { return fmt::format("korvo-diff-line-{}", index); }

// The row's click: a left click moves the cursor there (Shift extends from the cursor).
Element on_line_click(Element e, const DiffViewInputs& in, std::size_t row, NoteSide side) {
  // The handler runs long after this call, so it keeps its own copy of the callback, the row and
  // the side instead of a reference to the inputs.
  return std::move(e).on_click(
      [on = in.on, row, side](const korvo_ui::ClickEvent& click, korvo_ui::EventContext& cx) {
        if (click.down.button != korvo_ui::MouseButton::Left || !on) return;
        on(LineClicked{{row, side, click.down.modifiers.shift, true}}, cx);
      });
}

// The text as runs: each span in its kind's style, the bytes between them plain. Spans out of
// order or past the text are cut to what is left of it.
std::vector<korvo_ui::TextRun> text_runs(const RowLook& look, const RowLine& line) {
  // Example: for "int x" with spans 0 to 3 and 2 to 9, the first gives "int". The second is cut to
  // 3 to 5 and gives " x", so no byte is shown twice or lost.
  std::vector<korvo_ui::TextRun> runs;
  const std::string& text = line.text;
  std::size_t at = 0;
  for (const diff_model::HighlightSpan& span : line.spans) {
    // `at` never exceeds the text's size, which std::clamp needs, as its lower bound may not be
    // above its upper one.
    const std::size_t start = std::clamp(span.start, at, text.size());
    // A span that ends before it starts shrinks to nothing here and adds no styled run.
    const std::size_t end = std::clamp(span.end, start, text.size());
    if (start > at) runs.push_back({text.substr(at, start - at), {}});
    if (end > start) runs.push_back({text.substr(start, end - start),
                                     syntax_style(look.theme, span.kind)});
    at = end;
  }
  if (at < text.size()) runs.push_back({text.substr(at), {}});
  // An empty line keeps a line's height.
  if (runs.empty()) runs.push_back({"\u00a0", {}});
  return runs;
}

// `index` is the place in the display list and names the element; `row` is the place in the flat
// rows and finds the line. They drift apart once a note or editor entry stands above, so they must
// not be swapped. `row` must already be checked.
Element unified_row(const DiffViewInputs& in, std::size_t index, std::size_t row) {
  const auto& state = in.state;
  const auto& theme = in.look.theme;
  const RowLine& line = state.loaded->flat.rows[row];
  style::Rgba rest = theme.panel_fg.with_alpha_scaled(0);
  if (in_range(state, row)) {
    // The range wins over the cursor tint. While a range is active the cursor is one of its ends,
    // so it is tinted as part of it.
    rest = theme.selection_bg.with_alpha_scaled(kRangeTint);
  } else if (!state.range_active && state.cursor == row) {
    rest = theme.panel_fg.with_alpha_scaled(kCursorTint);
  }
  const std::string group = line_group(index);
  Element e = korvo_ui::div()
                  .id(fmt::format("korvo-diff-row-{}", index))
                  .group(group)
                  .flex()
                  .flex_row()
                  .w_full();
  e = style::tinted_child(std::move(e), rest, theme.panel_fg.with_alpha_scaled(kLineHoverTint),
                          kSquare);
  // Both gutters are always present. An added or deleted line leaves one of them blank, but the
  // text still starts at the same place.
  e.child(render_gutter(in.look, line.old_line))
      .child(render_gutter(in.look, line.new_line))
      .child(render_row(in.look, line))
      .child(render_add_button(in, 2 * index, group, row, side_of(line)));
  return on_line_click(std::move(e), in, row, side_of(line));
}

// Either side may be missing, and a context line has the same row on both sides. The range tint
// and the hover belong to the whole pair, while the cursor tint is left to render_half, since the
// cursor stands on one side.
Element pair_row(const DiffViewInputs& in, std::size_t index, const diff_model::PairEntry& pair) {
  const auto& state = in.state;
  const auto& theme = in.look.theme;
  // One side inside the range is enough to tint the pair. With a range of rows 4 to 6, a pair of
  // rows 3 and 4 is tinted across both halves.
  const bool ranged = (pair.old_row && in_range(state, *pair.old_row)) ||
                      (pair.new_row && in_range(state, *pair.new_row));
  const style::Rgba rest = ranged ? theme.selection_bg.with_alpha_scaled(kRangeTint)
                                  : theme.panel_fg.with_alpha_scaled(0);
  Element e = korvo_ui::div().id(fmt::format("korvo-diff-row-{}", index)).flex().flex_row().w_full();
  e = style::tinted_child(std::move(e), rest, theme.panel_fg.with_alpha_scaled(kPairHoverTint),
                          kSquare);
  e.child(render_half(in, index, pair.old_row, NoteSide::Old, NoteSide::Old))
      .child(korvo_ui::div().w(px(1)).flex_shrink_0().self_stretch().bg(
          style::to_hsla(theme.border)))
      .child(render_half(in, index, pair.new_row, NoteSide::New, NoteSide::New));
  // One handler serves the whole pair. A pair of rows 2 and 3 reports row 3 on the new side; a
  // deletion without a partner reports its own row on the old side.
  if (pair.new_row) return on_line_click(std::move(e), in, *pair.new_row, NoteSide::New);
  if (pair.old_row) return on_line_click(std::move(e), in, *pair.old_row, NoteSide::Old);
  return e;
}

}  // namespace

// The entry is a variant, and std::visit needs a handler for each of its types, so a new entry
// type does not compile until it is handled here.
Element render_display_row(const DiffViewInputs& in, std::size_t index) {
  const auto& state = in.state;
  if (!state.loaded || in.shown == nullptr || index >= in.shown->rows.size()) {
    return korvo_ui::div();
  }
  const auto& rows = state.loaded->flat.rows;
  // The display list and the loaded rows are separate data, so an entry's row is tested before a
  // builder indexes with it.
  const auto row_ok = [&](std::size_t r) { return r < rows.size(); };
  return std::visit(
      korvo_client::Overloaded{
          [&](const diff_model::HeaderEntry& h) {
            return row_ok(h.row) ? render_hunk(in.look, index, rows[h.row].text) : korvo_ui::div();
          },
          [&](const diff_model::LineEntry& l) {
            return row_ok(l.row) ? unified_row(in, index, l.row) : korvo_ui::div();
          },
          [&](const diff_model::PairEntry& p) {
            // A missing side is fine and gets the filler. A side that names a row past the end
            // drops the whole pair, because render_half would read that row.
            if ((p.old_row && !row_ok(*p.old_row)) || (p.new_row && !row_ok(*p.new_row))) {
              return korvo_ui::div();
            }
            return pair_row(in, index, p);
          },
          [&](const diff_model::NoteEntry& n) {
            if (n.note >= state.file_notes.size()) return korvo_ui::div();
            return render_note_thread(in, state.file_notes[n.note]);
          },
          [&](const diff_model::EditorEntry&) { return render_note_editor(in); },
      },
      in.shown->rows[index]);
}

Element render_gutter(const RowLook& look, std::optional<std::uint32_t> line) {
  // The cell may not shrink, so a long code line cannot squeeze the numbers, and they line up on
  // the right.
  Element cell = code_text(korvo_ui::div(), look)
                     .flex()
                     .flex_row()
                     .justify_end()
                     .flex_shrink_0()
                     .w(px(style::sized(look.ui_size, 27)))
                     .pr(rem(0.5))
                     .text_color(style::to_hsla(look.theme.muted));
  if (line) cell.child(korvo_ui::text(std::to_string(*line)));
  return cell;
}

Element render_hunk(const RowLook& look, std::size_t index, const std::string& header) {
  // There is no click handler on this element, so a click on a hunk header reports no line.
  return code_text(korvo_ui::div(), look)
      .id(fmt::format("korvo-diff-hunk-{}", index))
      .w_full()
      .py(rem(0.25))
      .px(rem(1))
      .mt(rem(0.25))
      .bg(style::to_hsla(look.theme.panel_dim))
      .text_color(style::to_hsla(look.theme.muted))
      .child(korvo_ui::text(header));
}

Element render_row(const RowLook& look, const RowLine& line) {
  const auto& theme = look.theme;
  const char* mark = " ";
  style::Rgba mark_color = theme.muted;
  // Stays empty for a context line, which then shows the row's own tint unchanged.
  std::optional<style::Rgba> fill;
  if (line.kind == RowKind::Addition) {
    mark = "+";
    mark_color = theme.ok;
    fill = theme.ok.with_alpha_scaled(kChangeTint);
  } else if (line.kind == RowKind::Deletion) {
    // This is the minus sign U+2212, not the ASCII hyphen, so code that looks for the mark must
    // compare with that character.
    mark = "\u2212";
    mark_color = theme.alert;
    fill = theme.alert.with_alpha_scaled(kChangeTint);
  }
  Element e = code_text(korvo_ui::div(), look)
                  .flex()
                  .flex_row()
                  .flex_1()
                  .min_w_0()
                  .text_color(style::to_hsla(theme.panel_fg));
  if (fill) e.bg(style::to_hsla(*fill));
  e.child(korvo_ui::div()
              .w(px(style::sized(look.ui_size, 1)))
              .flex_shrink_0()
              .text_color(style::to_hsla(mark_color))
              .child(korvo_ui::text(mark)));
  // Long lines are clipped, not wrapped. Without the zero minimum width a flex child will not get
  // narrower than its content, and a long line would push its neighbours aside.
  e.child(korvo_ui::div().flex_1().min_w_0().overflow_x_hidden().whitespace_nowrap().child(
      korvo_ui::styled_text(text_runs(look, line))));
  return e;
}

Element render_half(const DiffViewInputs& in, std::size_t index, std::optional<std::size_t> row,
                    NoteSide side, NoteSide number_side) {
  const auto& theme = in.look.theme;
  // Gives the halves of a list distinct ids: entry 3 has halves 6 and 7, entry 4 has 8 and 9.
  const int side_bit = side == NoteSide::New ? 1 : 0;
  // Each half has a hover group of its own, so the add button appears on the hovered side alone.
  const std::string group =
      fmt::format("korvo-diff-line-{}-{}", index, side == NoteSide::Old ? "old" : "new");
  Element half = korvo_ui::div()
                     .id(fmt::format("korvo-diff-half-{}", 2 * index + side_bit))
                     .group(group)
                     .relative()
                     .flex()
                     .flex_row()
                     .flex_1()
                     .min_w_0();
  // Returns before the row is looked up. The filler has no add button, as there is no line to put
  // a note on.
  if (!row) {
    return std::move(half)
        .child(render_gutter(in.look, std::nullopt))
        .child(korvo_ui::div().flex_1().bg(
            style::to_hsla(theme.panel_dim.with_alpha_scaled(kEmptySideTint))));
  }
  const RowLine& line = in.state.loaded->flat.rows[*row];
  // The side must match too: a context line has the same row number in both halves, and the row
  // test alone would mark both.
  if (in.state.cursor == *row && in.state.active_side == side) {
    half.bg(style::to_hsla(theme.panel_fg.with_alpha_scaled(kCursorTint)));
  }
  return std::move(half)
      .child(render_gutter(in.look, number_on(line, number_side)))
      .child(render_row(in.look, line))
      .child(render_add_button(in, 2 * index + side_bit + 1, group, *row, side));
}

Element render_add_button(const DiffViewInputs& in, std::size_t number,
                          const std::string& hover_group, std::size_t row, NoteSide side) {
  const float square = style::sized(in.look.ui_size, 1);
  // The button is placed absolutely over the row's left edge and hidden by opacity, so showing it
  // on hover does not move the numbers or the text.
  return korvo_ui::div()
      .id(fmt::format("korvo-diff-add-{}", number))
      .absolute()
      .top(px(0))
      .left(px(2))
      .size(px(square))
      .flex()
      .items_center()
      .justify_center()
      .rounded(px(style::corner_class_radius(1, style::corner_radius())))
      .bg(style::to_hsla(in.look.theme.accent))
      .cursor_pointer()
      .opacity(0)
      .group_hover(hover_group, [](korvo_ui::Style& s) { s.opacity(1); })
      .child(style::icon("plus")
                 .size(px(square * kAddIconShare))
                 .flex_shrink_0()
                 .text_color(style::to_hsla(in.look.theme.window_bg)))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [on = in.on, row, side](const korvo_ui::MouseDownEvent& e,
                                             korvo_ui::EventContext& cx) {
                       // Stopped before the callback is tested, so the press stays off the row
                       // even when there is no callback to call.
                       cx.stop_propagation();
                       if (on) on(NoteStarted{{row, side, e.modifiers.shift, true}}, cx);
                     })
      // The press began the note: the release must not also move the cursor by the row's click.
      .on_click([](const korvo_ui::ClickEvent&, korvo_ui::EventContext& cx) {
        cx.stop_propagation();
      });
}

// Takes a plain colour and size instead of a RowLook, so a caller needs no diff row settings to
// show it.
Element render_truncated_notice(style::Rgba color, float font_size) {
  return korvo_ui::div()
      .flex_shrink_0()
      .py(rem(0.25))
      .px(rem(1))
      .text_size(px(font_size))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text("TRUNCATED: only the start of this file is shown"));
}

}  // namespace korvo::gui::diff
