/*
 * Builds the dialog's element tree from the view's state on each render and keeps no state of its
 * own. render stacks the header, path row, folder list and footer in one box, adds the endpoint
 * menu while places_shown is set, and defers the whole to the prompt layer. Clicks go to the
 * functions of workspace_picker_actions, which change the FolderPicker and ask for a redraw; the
 * next render shows the result. Folder rows are built later than the rest, when the layout asks
 * for them. The builders dereference v.folder_picker unchecked, so the guard in render has to stay
 * ahead of them.
 */
#include "korvo/gui/window/palette/workspace_picker.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/confirm_prompt.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/workspace_picker_actions.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui::palette::workspace_picker {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;
using text_input::FolderPicker;

// Part of the 76 that box_height subtracts: 52 above the box leaves 24 below it. In a 600 px
// viewport the box is 524 high and ends at 576.
constexpr float kBackdropTop = 52;
constexpr float kHeaderHeight = 42;
constexpr float kPathRowHeight = 38;
// Shared by the menu's rows, the folder rows and the loading line.
constexpr float kRowHeight = 28;
constexpr float kFooterHeight = 42;
// Counted from the top of the box, so it has to follow kHeaderHeight: 44 puts the menu just under
// the 42 px header that holds its button.
constexpr float kMenuTop = 44;
constexpr float kMenuWidth = 240;

// Never below 8: smaller text is unreadable.
float text_size(const KorvoView& v, float less) {
  // With less = 2, a UI size of 13 gives 11, and a UI size of 9 would give 7 and is raised to 8.
  return std::max(v.settings.ui_font_size - less, 8.0f);
}

// Keeps a left press on the box from propagating to the elements around it. Only the press is
// stopped; the controls' own click handlers are separate.
Element stop_presses(Element e) {
  return std::move(e).on_mouse_down(
      korvo_ui::MouseButton::Left,
      [](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& ecx) { ecx.stop_propagation(); });
}

// A row of the endpoint menu or the folder list: highlighted in the selection colours.
Element picker_row(const style::Theme& t, float ui_size, std::string id, bool highlighted) {
  // The id must differ from row to row, which is why callers put the index in it. An unhighlighted
  // row is painted in sidebar_bg, the colour of the box and the menu, so only the highlighted one
  // stands out.
  return div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .h(px(kRowHeight))
      .flex_shrink_0()
      .px(px(10))
      .rounded(px(style::corner_radius()))
      .cursor_pointer()
      .text_size(px(ui_size))
      .bg(to_hsla(highlighted ? t.selection_bg : t.sidebar_bg))
      .text_color(to_hsla(highlighted ? t.selection_fg : t.panel_fg));
}

// The name is looked up from the target on each render, so a choice in the menu shows here without
// further wiring. The same click unfolds and folds the menu.
Element endpoint_button(KorvoView& v) {
  const style::Theme& t = v.theme;
  return div()
      .id("korvo-picker-endpoint")
      .flex()
      .flex_row()
      .items_center()
      .gap(px(6))
      .h(px(26))
      .px(px(8))
      .rounded(px(style::corner_radius()))
      .border_1()
      .border_color(to_hsla(t.border))
      .cursor_pointer()
      .text_size(px(v.settings.ui_font_size - 1))
      .text_color(to_hsla(t.panel_fg))
      .child(style::icon("monitor").size(px(13)))
      .child(korvo_ui::text(endpoint_name(v.machines, v.folder_picker->target)))
      .child(style::icon("chevron-down").size(px(11)))
      .on_click(view_click_action(v.self, &toggle_endpoint_menu));
}

Element header(KorvoView& v) {
  return div()
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .h(px(kHeaderHeight))
      .flex_shrink_0()
      .px(px(12))
      .border_b()
      .border_color(to_hsla(v.theme.border))
      .child(style::section_title(v.theme, "Open Workspace", v.settings.ui_font_size + 2))
      .child(endpoint_button(v));
}

// Takes the numbers that status_byte produces: 0 and 1 have words, and 2, not checked yet, falls
// to the ellipsis with anything else.
const char* status_word(std::uint8_t status) {
  switch (status) {
    case 0: return "offline";
    case 1: return "online";
    default: return "…";
  }
}

// Draws picker.places, which toggle_endpoint_menu supplies, and not v.machines, so a row's index
// means the same here as in choose_endpoint.
Element endpoint_menu(KorvoView& v) {
  const style::Theme& t = v.theme;
  const FolderPicker& picker = *v.folder_picker;
  Element menu = div()
                     .id("korvo-picker-endpoint-menu-enter")
                     .flex()
                     .flex_col()
                     .p(px(4))
                     .w(px(kMenuWidth))
                     .rounded(px(style::corner_radius()))
                     .border_1()
                     .border_color(to_hsla(t.border))
                     .bg(to_hsla(t.sidebar_bg));
  for (std::size_t i = 0; i < picker.places.size(); ++i) {
    const text_input::Place& place = picker.places[i];
    const bool highlighted = i == picker.place_index;
    const style::Rgba dot = place.status == 1 ? t.ok : place.status == 0 ? t.alert : t.muted;
    // The dot keeps its status colour on a highlighted row, but the word has to change to
    // selection_fg, because the muted colour is meant for the plain background.
    const style::Rgba word = highlighted ? t.selection_fg : t.muted.with_alpha_scaled(0.75f);
    Element row = picker_row(t, v.settings.ui_font_size, fmt::format("korvo-picker-endpoint-{}", i),
                             highlighted)
                      .child(style::status_dot(dot, 8))
                      .child(div().flex_1().min_w_0().truncate().child(korvo_ui::text(place.label)))
                      .child(div()
                                 .text_size(px(v.settings.ui_font_size - 2))
                                 .text_color(to_hsla(word))
                                 .child(korvo_ui::text(status_word(place.status))));
    // Independent of the highlight: the keys or a click can highlight another row while this mark
    // stays on the place being browsed.
    if (place.current) {
      row.child(div()
                    .text_size(px(text_size(v, 2)))
                    .text_color(to_hsla(t.muted))
                    .child(korvo_ui::text("current")));
    }
    // The index is captured by value because the click comes long after the loop has ended.
    row.on_click(view_click(v.self, [i](KorvoView& view, korvo_ui::Context& cx) {
      choose_endpoint(view, cx, i);
    }));
    menu.child(std::move(row));
  }
  // Absolute placement takes the menu out of the column, so it lies over the path row and the list
  // instead of pushing them down.
  return style::animated_fade("korvo-picker-endpoint-menu-enter", std::move(menu))
      .absolute()
      .top(px(kMenuTop))
      .right(px(8));
}

// The field shows and edits the picker's own text.
void share_path_field(KorvoView& v) {
  // Links the two once; later frames find them equal and assign nothing. Doing this on render also
  // links a picker or field that was replaced since the last frame.
  if (v.folder_picker->input != v.fields.path->shared_text) {
    v.folder_picker->input = v.fields.path->shared_text;
  }
}

Element path_row(KorvoView& v, korvo_ui::Window& window) {
  const FolderPicker& picker = *v.folder_picker;
  Element row = div()
                    .id("korvo-picker-path")
                    .flex()
                    .flex_row()
                    .items_center()
                    .h(px(kPathRowHeight))
                    .flex_shrink_0()
                    .px(px(12))
                    .border_b()
                    .border_color(to_hsla(v.theme.border))
                    .text_size(px(v.settings.ui_font_size))
                    .text_color(to_hsla(v.theme.fg));
  // While editing, the row has no click handler. With one, a click into the field would run
  // edit_path again, and its sync_input would put the folder's path over what was typed.
  if (picker.editing) {
    apply_text_style(*v.fields.path, v.settings, v.theme);
    row.child(div().flex_1().min_w_0().child(text_input::render_text_input(v.fields.path, window)));
    return row;
  }
  row.cursor_pointer()
      .child(div().flex_1().min_w_0().truncate().child(korvo_ui::text(picker.path)))
      .on_click(view_click_action(v.self, &edit_path));
  return row;
}

// What the folder list's rows read when the layout builds them, after the render returned: the
// picker is the window's and outlives the frame, the rest is copied.
struct ListLook {
  // Read when a row is built, so the entries and the highlight are the current ones, while theme
  // and size are those of the render.
  const FolderPicker* picker;
  korvo_ui::WeakEntity<KorvoView> self;
  style::Theme theme;
  float ui_size;
  // Decided once per render, so the row count and list_row agree on whether the line exists.
  bool loading_line;
};

// Indexes entries without a check; list_row makes sure that the index is in range.
Element folder_row(const ListLook& look, std::size_t index) {
  const text_input::FolderEntry& entry = look.picker->entries[index];
  const bool highlighted = index == look.picker->entry_index;
  const style::Theme& t = look.theme;
  // home is tested first, so an entry with both flags set gets the house.
  const char* icon = entry.home ? "house" : entry.up ? "arrow-up" : "folder";
  return picker_row(t, look.ui_size, fmt::format("korvo-picker-entry-{}", index), highlighted)
      .child(style::icon(icon).size(px(14)).text_color(
          to_hsla(highlighted ? t.selection_fg : t.muted)))
      .child(div().flex_1().min_w_0().truncate().child(korvo_ui::text(entry.name)))
      .on_click(view_click(look.self, [index](KorvoView& view, korvo_ui::Context& cx) {
        // open_row checks the index again, since the entries may have been rebuilt between drawing
        // this row and the click.
        open_row(view, cx, index);
      }));
}

// Maps a row of the virtual list to the error line, the loading line or an entry. With an error
// and the entries "~", ".." and "alpha" there are four rows: 0 is the error, 1 is entry 0 and 3 is
// entry 2.
Element list_row(const ListLook& look, std::size_t row) {
  const FolderPicker& picker = *look.picker;
  if (picker.listing_error) {
    if (row == 0) {
      return div()
          .px(px(10))
          .py(px(6))
          .text_size(px(look.ui_size - 1))
          .text_color(to_hsla(look.theme.alert))
          .child(korvo_ui::text(*picker.listing_error));
    }
    // Row 0 has returned above, so the unsigned value is at least 1 here and can't wrap.
    --row;
  }
  // This line exists only while there are no entries, so whatever row is left after the error is
  // this one.
  if (look.loading_line) {
    return div()
        .px(px(10))
        .h(px(kRowHeight))
        .flex()
        .items_center()
        .text_size(px(look.ui_size))
        .text_color(to_hsla(look.theme.muted))
        .child(korvo_ui::text("Loading…"));
  }
  // A row past the entries becomes an empty element instead of an out-of-range read.
  return row < picker.entries.size() ? folder_row(look, row) : div();
}

Element folder_list(KorvoView& v) {
  const FolderPicker& picker = *v.folder_picker;
  // Shared ownership, because the row callback runs after this function has returned and needs the
  // data for as long as the list holds it.
  auto look = std::make_shared<const ListLook>(ListLook{
      &picker, v.self, v.theme, v.settings.ui_font_size,
      picker.entries.empty() && picker.listing_pending});
  // The parentheses matter: + binds tighter than ?:. An error with three entries gives 4 rows, and
  // an empty folder still being listed gives 1. The sum must match the rows that list_row can tell
  // apart.
  const std::size_t count = (picker.listing_error ? 1 : 0) + (look->loading_line ? 1 : 0) +
                            picker.entries.size();
  korvo_ui::ListState& list = v.palette.picker_list;
  // The list state lives in the palette state across frames and holds the scrolling that the
  // actions ask for, so it is reset only when the number of rows changes, not on each frame.
  if (list.item_count() != count) list.reset(count);
  return korvo_ui::list(list, [look](std::size_t row, korvo_ui::Window&) {
           return list_row(*look, row);
         })
      .id("korvo-picker-list")
      .flex_1()
      .min_h_0()
      .p(px(4));
}

// The checkbox takes its tick from the picker's show_hidden, which the "⇧." key can change as
// well, so both ways of switching show the same. The empty flex_1 element pushes the key hints to
// the right edge.
Element footer(KorvoView& v) {
  const style::Theme& t = v.theme;
  const float button_size = v.settings.ui_font_size - 1;
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .h(px(kFooterHeight))
      .flex_shrink_0()
      .px(px(12))
      .border_t()
      .border_color(to_hsla(t.border))
      .child(style::checkbox("korvo-picker-hidden", v.folder_picker->show_hidden, "Hidden", t,
                             v.settings.ui_font_size - 1)
                 .on_click(view_click_action(v.self, &toggle_hidden)))
      .child(style::text_button("korvo-picker-open", "Open this folder", style::ButtonKind::Primary,
                                t, true, button_size, 28, 12)
                 .on_click(view_click_action(v.self, &open_this_folder)))
      .child(style::text_button("korvo-picker-worktree", "Open with new worktree",
                                style::ButtonKind::Secondary, t, true, button_size, 28, 12)
                 .on_click(view_click_action(v.self, &open_with_new_worktree)))
      .child(div().flex_1())
      .child(div()
                 .text_size(px(v.settings.ui_font_size - 2))
                 .text_color(to_hsla(t.muted))
                 .whitespace_nowrap()
                 .child(korvo_ui::text("↑↓ · ↵ open · ← up · → back · ⇧. hidden")));
}

}  // namespace

// The 32 leaves 16 on each side of the centred box: a viewport of 500 gives 468. Below 352 the
// minimum wins and the box fills or exceeds the viewport, as 200 gives 320.
float box_width(float viewport_width) { return std::clamp(viewport_width - 32, 320.0f, 760.0f); }
float box_height(float viewport_height) {
  return std::clamp(viewport_height - 76, 220.0f, 900.0f);
}

// Has to agree with path_row: the path field is drawn only while editing is set, and only then may
// its handle be returned.
std::optional<korvo_ui::FocusHandle> focus_target(const KorvoView& v) {
  if (!v.folder_picker || !v.folder_picker->open) return std::nullopt;
  if (v.folder_picker->editing) return v.fields.path->focus;
  return v.palette.picker_focus;
}

Element render(KorvoView& v, korvo_ui::Window& window, float viewport_width,
               float viewport_height) {
  // A picker that exists but is closed draws nothing either; the object stays in the view between
  // openings.
  if (!v.folder_picker || !v.folder_picker->open) return div();
  // Has to come before path_row, which draws the field in this same frame.
  share_path_field(v);
  // relative() makes the box the origin for the menu's absolute offsets, and overflow_hidden clips
  // the children at the rounded corners.
  Element box = div()
                    .id("korvo-picker-enter")
                    .relative()
                    .flex()
                    .flex_col()
                    .w(px(box_width(viewport_width)))
                    .h(px(box_height(viewport_height)))
                    .overflow_hidden()
                    .rounded(px(style::corner_radius() * 4 / 3))
                    .border_1()
                    .border_color(to_hsla(v.theme.border))
                    .bg(to_hsla(v.theme.sidebar_bg))
                    .track_focus(v.palette.picker_focus)
                    .child(header(v))
                    .child(path_row(v, window))
                    .child(folder_list(v))
                    .child(footer(v));
  // Added after the other children, so the menu is painted over them.
  if (v.folder_picker->places_shown) box.child(endpoint_menu(v));
  // No click handler on the backdrop: a press beside the box is taken here and does nothing.
  Element backdrop = div()
                         .id("korvo-picker-backdrop")
                         .size_full()
                         .flex()
                         .justify_center()
                         .items_start()
                         .pt(px(kBackdropTop))
                         .bg(to_hsla(v.theme.window_bg.with_alpha_scaled(0.55f)))
                         .child(stop_presses(style::animated_fade("korvo-picker-enter",
                                                                  std::move(box))));
  // Deferred so that it is painted after the ordinary content, in the order its layer gives; the
  // zero inset makes the backdrop cover the whole parent.
  return korvo_ui::deferred(std::move(backdrop), kPromptLayer).absolute().inset(px(0));
}

}  // namespace korvo::gui::palette::workspace_picker
