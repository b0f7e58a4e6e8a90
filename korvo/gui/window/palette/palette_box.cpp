/*
 * Draws the command palette and handles its keys for three modes: commands, pinned workspaces and
 * sessions. Drawing and key handling both call palette_rows, which builds the mode's entries and
 * matches them against the query, and both limit the stored selection in the same way, so Enter
 * runs the row that is highlighted. A click and Enter take the same path: close the palette, then
 * run the entry's command.
 */
#include "korvo/gui/window/palette/palette_box.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/picker_query.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/confirm_prompt.h"
#include "korvo/gui/window/palette/palette_commands.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

// At 30 px a row and 4 px of padding, eleven rows fit whole and the twelfth is cut off, the rest
// being reached by scrolling.
constexpr float kPaletteListMaxHeight = 360;
constexpr float kPaletteRowHeight = 30;
constexpr std::uint8_t kPaletteRowCorners = 2;  // the corner-radius setting itself

// The stored number is cast without a check. A value outside the three modes would show the
// command texts with no entries at all.
PaletteMode palette_mode_of(const KorvoView& v) {
  return static_cast<PaletteMode>(v.palette.palette.mode);
}

const char* palette_placeholder(PaletteMode mode) {
  switch (mode) {
    case PaletteMode::Pinned:
      return "Open pinned workspaces…";
    case PaletteMode::Sessions:
      return "Switch session…";
    case PaletteMode::Commands:
      break;
  }
  return "Type a command…";
}

// An empty list can mean that there is nothing to choose from or that the query matched nothing.
// Pinned mode tells the two apart, since the first calls for a hint on how to pin.
const char* palette_no_match_line(PaletteMode mode, bool no_entries) {
  switch (mode) {
    case PaletteMode::Sessions:
      return "No matching sessions";
    case PaletteMode::Pinned:
      return no_entries ? "Nothing pinned. Right-click a workspace and choose Pin this Workspace."
                        : "No matching workspaces";
    case PaletteMode::Commands:
      break;
  }
  return "No matching commands";
}

// Keeps the smaller texts readable: with an interface size of 13 the group is drawn at 11 and the
// shortcut at 12, while a size of 9 would give the group 7 and is raised to 8.
float palette_text_size(float size) { return std::max(size, 8.0f); }

// `r` is the row's place among the shown matches, not its index in the entries.
Element palette_row(KorvoView& v, std::size_t r, const PaletteEntry& e, bool highlighted) {
  const style::Theme& t = v.theme;
  const float ui_size = v.settings.ui_font_size;
  const korvo_ui::Hsla side_text =
      to_hsla(highlighted ? t.selection_fg.with_alpha_scaled(0.75f) : t.muted);
  Element row =
      div()
          .id(fmt::format("korvo-palette-{}", r))
          .flex()
          .flex_row()
          .items_center()
          .gap(px(12))
          .h(px(kPaletteRowHeight))
          .flex_shrink_0()
          .px(px(12))
          .rounded(px(style::corner_radius()))
          .cursor_pointer()
          .on_click(view_click(v.self,
                               [command = e.command](KorvoView& view, korvo_ui::Context& cx) {
                                 // The command was captured by value, because the entries are
                                 // built anew for each render and `e` is gone by the time of a
                                 // click. Closing comes first, so that it can't shut something the
                                 // command has just opened.
                                 close_palette(view);
                                 run_palette_command(view, command, cx);
                               }))
          .child(div()
                     .flex_1()
                     .min_w_0()
                     .truncate()
                     .text_size(px(ui_size))
                     .text_color(to_hsla(highlighted ? t.selection_fg : t.panel_fg))
                     .child(korvo_ui::text(e.label)))
          .child(div()
                     .text_size(px(palette_text_size(ui_size - 2)))
                     .text_color(side_text)
                     .child(korvo_ui::text(e.group)));
  if (!e.shortcut.empty()) {
    row.child(div()
                  .text_size(px(palette_text_size(ui_size - 1)))
                  .text_color(side_text)
                  .child(korvo_ui::text(e.shortcut)));
  }
  return highlighted
             ? style::tinted_child(std::move(row), t.selection_bg, t.selection_bg,
                                   kPaletteRowCorners)
             : style::tinted_child(std::move(row), t.sidebar_bg, t.panel, kPaletteRowCorners);
}

// Moves the highlight to row `s` and asks the list to bring it into view.
void set_palette_row(KorvoView& v, std::size_t s) {
  // The index isn't checked here; palette_key limits it to the rows and passes 0 when there are
  // none.
  v.palette.palette.selected = s;
  v.palette.palette_scroll.scroll_to_item(s);
}

}  // namespace

// Also used by quick open's box. The style is applied at every render so that a changed setting or
// theme reaches the field, and the row doesn't shrink, so a long list has to give way instead.
Element palette_query_row(KorvoView& v, korvo_ui::Window& window, const TextField& field) {
  apply_text_style(*field, v.settings, v.theme);
  return div()
      .h(px(44))
      .flex_shrink_0()
      .flex()
      .items_center()
      .px(px(12))
      .border_b()
      .border_color(to_hsla(v.theme.border))
      .child(text_input::render_text_input(field, window));
}

// Returns the entries together with the matches, which are indices into those entries. The two
// belong together: rows from one call must not be used with entries from another.
PaletteRows palette_rows(const KorvoView& v) {
  PaletteRows out;
  switch (palette_mode_of(v)) {
    case PaletteMode::Commands:
      out.entries = command_entries(v);
      break;
    case PaletteMode::Pinned:
      out.entries = pinned_entries(v);
      break;
    case PaletteMode::Sessions:
      out.entries = session_entries(v);
      break;
  }
  const auto& picker = v.palette.palette;
  // Built once from the query and then used for each entry. Labels alone are scored, so typing a
  // group's name or a shortcut doesn't find an entry by it.
  const text_input::PaletteMatcher matcher(picker.query->text());
  out.rows = text_input::palette_matches(
      picker, out.entries.size(),
      [&](std::string_view, std::size_t i) { return matcher.score(out.entries[i].label); });
  return out;
}

std::optional<Element> render_palette(KorvoView& v, korvo_ui::Window& window) {
  if (!palette_is_open(v)) return std::nullopt;
  const PaletteMode mode = palette_mode_of(v);
  // One field serves all three modes, so its placeholder is set again at each render.
  v.fields.palette->placeholder = palette_placeholder(mode);
  Element box = div().child(palette_query_row(v, window, v.fields.palette));
  const auto [entries, rows] = palette_rows(v);
  if (rows.empty()) {
    box.child(div()
                  .px(px(12))
                  .py(px(16))
                  .text_size(px(v.settings.ui_font_size))
                  .text_color(to_hsla(v.theme.muted))
                  .child(korvo_ui::text(palette_no_match_line(mode, entries.empty()))));
  } else {
    Element list = div()
                       .id("korvo-palette-list")
                       .flex()
                       .flex_col()
                       .p(px(4))
                       .max_h(px(kPaletteListMaxHeight))
                       .overflow_y_scroll()
                       .track_scroll(v.palette.palette_scroll);
    // The rows are known not to be empty here, so the subtraction can't wrap. A stored selection
    // of 5 with 3 matches left highlights row 2, and the stored value itself is left alone.
    const std::size_t highlighted = std::min(v.palette.palette.selected, rows.size() - 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      list.child(palette_row(v, r, entries[rows[r]], r == highlighted));
    }
    box.child(std::move(list));
  }
  box.w(px(kPaletteBoxWidth))
      .max_h(px(kPaletteBoxMaxHeight))
      .flex()
      .flex_col()
      .overflow_hidden()
      .rounded(px(style::corner_radius() * 4 / 3))
      .border_1()
      .border_color(to_hsla(v.theme.border))
      .bg(to_hsla(v.theme.sidebar_bg))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& cx) {
                       // Without this a press on the query field or between the rows would go on
                       // to the backdrop and close the palette.
                       cx.stop_propagation();
                     });
  Element backdrop =
      div()
          .size_full()
          .flex()
          .flex_col()
          .items_center()
          .pt(px(kPaletteBoxTop))
          .bg(to_hsla(v.theme.window_bg.with_alpha_scaled(0.55f)))
          .on_mouse_down(korvo_ui::MouseButton::Left,
                         view_listener(v.self,
                                       [](KorvoView& view, korvo_ui::Context& cx, auto&&...) {
                                         close_palette(view);
                                         cx.notify();
                                       }))
          .child(style::animated_fade("korvo-palette-enter",
                                      std::move(box.id("korvo-palette-enter"))));
  return korvo_ui::deferred(std::move(backdrop), kPromptLayer).absolute().inset(px(0));
}

// Works on freshly matched rows, so a key acts on the current query even if it changed after the
// last render.
void palette_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  const std::string& key = e.keystroke.key;
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  // Further modifiers rule the shortcut out: Ctrl+P moves up, Ctrl+Shift+P does nothing here.
  const bool ctrl_only = m.control && !m.alt && !m.shift && !m.super_key;
  const auto [entries, rows] = palette_rows(v);
  const std::size_t n = rows.size();
  // Limits the selection before moving from it. If 9 is stored and 4 rows are left, Up starts from
  // row 3 and goes to 2, as the user sees it on screen.
  const std::size_t s = n == 0 ? 0 : std::min(v.palette.palette.selected, n - 1);
  if (key == "up" || (ctrl_only && (key == "k" || key == "p"))) {
    set_palette_row(v, s == 0 ? 0 : s - 1);
  } else if (key == "down" || key == "tab" || (ctrl_only && (key == "j" || key == "n"))) {
    // Movement stops at both ends instead of wrapping: Down on the last row stays there, as Up
    // does on row 0.
    set_palette_row(v, n == 0 ? 0 : std::min(s + 1, n - 1));
  } else if (key == "enter") {
    // With no match Enter does nothing and the palette stays open, so the query can be corrected.
    if (n > 0) {
      // The entries are this function's own result, so the chosen command is still there after the
      // palette has closed.
      close_palette(v);
      run_palette_command(v, entries[rows[s]].command, cx);
    }
  } else if (key == "esc" || key == "escape") {
    close_palette(v);
  }
  // Reached for each key, including those that match no branch above.
  cx.notify();
}

}  // namespace korvo::gui
