// korvo/gui/diff/changes_header.cpp — the Changes page's header (branch, open notes, refresh,
// list or tree, the layout and filter menus), its search row, its divider and its status bar.
#include "korvo/gui/diff/changes_header.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DiffState;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// Shared by the header and the search row, so both keep the same padding and bottom border. It
// does not shrink, so a short page takes its height from the other parts.
Element header_row(const style::Theme& theme) {
  return korvo_ui::div()
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.25))
      .py(rem(0.5))
      .px(rem(0.75))
      .flex_shrink_0()
      .border_b(1)
      .border_color(style::to_hsla(theme.border));
}

// The strip that takes the pointer is wider than the line drawn in it: a 1 px line centred in 7 px
// leaves 3 px on either side to grab.
constexpr float kDividerThickness = 7;
// The divider's hover tint, over the corner class with no rounding.
constexpr std::uint8_t kSquareCorners = 0;

// A left click that hands `command` back.
auto on_left_click(const PageCommandSink& on, PageCommand command) {
  // The sink and the command are captured by value, because the handler runs after the render that
  // built it has returned. Each click passes the stored command on without using it up, so the
  // handler can fire again.
  return [on, command = std::move(command)](const korvo_ui::ClickEvent& click,
                                            korvo_ui::EventContext& ecx) {
    // The button is read from the press that began the click; clicks of other buttons are dropped
    // without a command.
    if (click.down.button != korvo_ui::MouseButton::Left) return;
    on(command, ecx);
  };
}

// Counts the notes of the whole change list, not just the shown file's. Notes in another state,
// such as resolved, are left out.
std::size_t open_note_count(const DiffState& state) {
  return static_cast<std::size_t>(std::ranges::count_if(
      state.notes, [](const auto& note) { return note.state == diff_model::NoteState::Open; }));
}

// These words also end the menu items' element ids (korvo-diff-layout-Auto), so rewording one
// changes an id as well as the text. The empty string is reached only by a value outside the
// enumerators.
const char* layout_label(diff_model::DiffLayout layout) {
  switch (layout) {
    case diff_model::DiffLayout::Auto:
      return "Auto";
    case diff_model::DiffLayout::Split:
      return "Split";
    case diff_model::DiffLayout::Stack:
      return "Stack";
  }
  return "";
}

// Used in three places: the trigger's tooltip, the end of each item's id, and, in lower case, the
// item's text. The words need not match the enumerators: ModifiedSinceReview reads "Changed".
const char* filter_label(diff_model::FileFilter filter) {
  switch (filter) {
    case diff_model::FileFilter::All:
      return "All";
    case diff_model::FileFilter::Unviewed:
      return "Unviewed";
    case diff_model::FileFilter::ModifiedSinceReview:
      return "Changed";
    case diff_model::FileFilter::WithNotes:
      return "Notes";
  }
  return "";
}

// The item height is fixed in pixels, while the item's text and the panel's width follow the
// interface size.
constexpr float kMenuItemHeight = 30;
constexpr float kMenuWindowMargin = 8;
constexpr int kMenuLayer = 1;
constexpr float kMenuExtraWidth = 155;
constexpr std::uint8_t kMenuItemCorners = 2;  // the hover fill's class whose radius is G

// `label` ends the element id and keeps its capitals; `text` is what the item shows. `choose` is
// moved into the click handler, so a list of choices serves one render only.
struct MenuChoice {
  std::string label;
  std::string text;
  bool chosen = false;
  PageCommand choose;
};

// The order of each braced list is the order on screen. An enumerator missing from it cannot be
// picked from the menu, even if it has a label.
std::vector<MenuChoice> menu_choices(const DiffState& state, diff_model::HeaderMenu menu) {
  std::vector<MenuChoice> out;
  if (menu == diff_model::HeaderMenu::Layout) {
    for (auto layout : {diff_model::DiffLayout::Auto, diff_model::DiffLayout::Split,
                        diff_model::DiffLayout::Stack}) {
      // A layout's id and its shown text are the same word, unlike a filter's.
      out.push_back({layout_label(layout), layout_label(layout), state.layout == layout,
                     LayoutChosen{layout}});
    }
    return out;
  }
  for (auto filter :
       {diff_model::FileFilter::All, diff_model::FileFilter::Unviewed,
        diff_model::FileFilter::ModifiedSinceReview, diff_model::FileFilter::WithNotes}) {
    std::string label = filter_label(filter);
    std::string text = "Show " + label;
    // Skips the five characters of "Show ", so the capital S stays and "Show Unviewed" becomes
    // "Show unviewed". The parameter is unsigned char because std::tolower is undefined for
    // negative char values.
    std::ranges::transform(text.begin() + 5, text.end(), text.begin() + 5,
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // `label` is moved only here, after `text` has been built from it.
    out.push_back(
        {std::move(label), std::move(text), state.filter == filter, FilterChosen{filter}});
  }
  return out;
}

// The trigger with its toggle, and the open menu's panel under it.
Element render_view_menu(const HeaderInputs& in, diff_model::HeaderMenu menu, Element trigger) {
  // The state holds a single `header_menu`, so at most one of the two menus is open, and opening
  // one replaces the other.
  const DiffState& state = in.state;
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  // The wrapper is positioned relative so that the panel, placed absolutely at 100% from its top,
  // hangs right below the trigger. The toggle is attached whether or not the menu is open.
  Element wrapper = korvo_ui::div().relative().flex_shrink_0().child(
      std::move(trigger).on_click(on_left_click(in.on, MenuToggled{menu})));
  if (state.header_menu != menu) return wrapper;
  // The prefix keeps the two menus' item ids apart, as in korvo-diff-layout-Split and
  // korvo-diff-filter-Notes.
  const char* prefix =
      menu == diff_model::HeaderMenu::Layout ? "korvo-diff-layout-" : "korvo-diff-filter-";
  // Both menus can use one panel id because they are not drawn together.
  Element panel =
      style::dropdown_panel("korvo-diff-menu", theme).w(px(style::sized(s, kMenuExtraWidth)));
  for (MenuChoice& choice : menu_choices(state, menu)) {
    Element item = korvo_ui::div()
                       .id(prefix + choice.label)
                       .flex()
                       .items_center()
                       .w_full()
                       .h(px(kMenuItemHeight))
                       .px(rem(0.75))
                       .rounded(px(style::corner_radius()))
                       .cursor_pointer()
                       .text_size(px(style::sized(s, -1)))
                       .text_color(style::to_hsla(theme.panel_fg))
                       .font_weight(choice.chosen ? 700 : 400)
                       .child(korvo_ui::div().min_w_0().truncate().child(
                           korvo_ui::text(std::move(choice.text))));
    // An item that is not chosen rests on the hover colour at zero alpha, so hovering changes
    // opacity and not hue. The chosen item has the same tint at rest and under the pointer.
    item = style::tinted_child(
        std::move(item), choice.chosen ? theme.panel_dim : theme.panel_dim.with_alpha_scaled(0),
        theme.panel_dim, kMenuItemCorners);
    // The click sends just the choice; nothing here closes the panel, which stays until the
    // state's `header_menu` changes.
    panel.child(std::move(item).on_click(on_left_click(in.on, std::move(choice.choose))));
  }
  // Dismissal is a command too: the panel goes away on a later render, once the state no longer
  // names this menu.
  panel.on_mouse_down_out([on = in.on](const korvo_ui::MouseDownEvent&,
                                       korvo_ui::EventContext& ecx) { on(MenuDismissed{}, ecx); });
  // Above the rest of the page, hit-tested first, kept inside the window.
  return std::move(wrapper).child(
      korvo_ui::div()
          .absolute()
          .top(korvo_ui::relative(1))
          .right(px(0))
          .child(korvo_ui::deferred(
              korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopRight, kMenuWindowMargin)
                  .child(style::animated_fade("korvo-diff-menu-enter", std::move(panel))),
              kMenuLayer)));
}

}  // namespace

Element changes_page_header(const HeaderInputs& in) {
  const DiffState& state = in.state;
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  const style::Appearance appearance = page_appearance(in.look);
  Element header = header_row(theme);
  // There is no branch label before the first list arrives, nor when the list names no branch.
  if (state.changes && !state.changes->branch.empty()) {
    header.child(style::branch_label(theme, state.changes->branch, style::sized(s, -2)));
  }
  // Without a list the count is zero, whatever notes the state holds.
  const std::size_t open = state.changes ? open_note_count(state) : 0;
  // Added even when its text is empty: it takes up the free width and so keeps the buttons at the
  // right edge.
  header.child(korvo_ui::div()
                   .flex_1()
                   .min_w_0()
                   .truncate()
                   .text_size(px(style::sized(s, -1)))
                   .text_color(style::to_hsla(theme.muted))
                   .child(korvo_ui::text(open ? fmt::format("{} open notes", open) : "")));
  header.child(style::toolbar_icon_button(theme, appearance, "korvo-diff-refresh",
                                          style::icon_bytes("refresh-cw"), "Refresh", true, false)
                   .on_click(on_left_click(in.on, RefreshPressed{})));
  // Icon and tooltip name the view that a press leads to, not the current one: in tree display the
  // button shows the list icon and "View as list".
  const bool tree = state.display == diff_model::FileDisplay::Tree;
  header.child(style::toolbar_icon_button(theme, appearance, "korvo-diff-view",
                                          style::icon_bytes(tree ? "list" : "list-tree"),
                                          tree ? "View as list" : "View as tree", true, false)
                   .on_click(on_left_click(in.on, DisplayToggled{})));
  header.child(
      render_view_menu(in, diff_model::HeaderMenu::Layout,
                       style::toolbar_icon_button(
                           theme, appearance, "korvo-diff-layout", style::icon_bytes("columns-2"),
                           std::string("Layout: ") + layout_label(state.layout), true, true)));
  // The first flag follows the filter, false for All and true for the other three, where the other
  // buttons pass a constant true.
  header.child(render_view_menu(
      in, diff_model::HeaderMenu::Filter,
      style::toolbar_icon_button(theme, appearance, "korvo-diff-filter",
                                 style::icon_bytes("list-filter"),
                                 std::string("Show: ") + filter_label(state.filter),
                                 state.filter != diff_model::FileFilter::All, true)));
  return header;
}

// `in.search` is dereferenced without a check, so the caller must supply the field for this row.
// The page header does not read it.
Element changes_search_row(const HeaderInputs& in) {
  const DiffState& state = in.state;
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  // A press only reports SearchPressed; the focused look comes from `search_focused` when the row
  // is next rendered.
  Element row = header_row(theme).child(
      style::search_field("korvo-diff-search", state.search_focused, theme, *in.search,
                          style::sized(s, 11), style::sized(s, -1))
          .flex_1()
          .text_size(px(s))
          .on_mouse_down(korvo_ui::MouseButton::Left,
                         [on = in.on](const korvo_ui::MouseDownEvent&,
                                      korvo_ui::EventContext& ecx) { on(SearchPressed{}, ecx); }));
  // Decided by the search text in the state, so the button appears and goes with the render that
  // follows a change of it.
  if (!state.search.empty()) {
    row.child(style::square_icon_button("korvo-diff-search-clear", style::icon_bytes("x"),
                                        style::ButtonKind::Ghost, theme, style::sized(s, 11))
                  .tooltip(style::text_tooltip(theme, "Clear search", style::sized(s, -1)))
                  .on_click(on_left_click(in.on, SearchCleared{})));
  }
  return row;
}

// `list_width` is the width at the time of this render; the press handler keeps that copy, so the
// divider must be rendered again after the width changes.
Element changes_divider(const PageLook& look, const PageCommandSink& on, bool side_by_side,
                        float list_width) {
  const style::Theme& theme = look.theme;
  const auto line = style::to_hsla(theme.border);
  Element d = korvo_ui::div().flex().flex_shrink_0().items_center().justify_center();
  // The two directions have separate ids, so each can be found by name, and they swap which axis
  // has the fixed thickness.
  if (side_by_side) {
    d.id("korvo-diff-side-divider")
        .w(px(kDividerThickness))
        .h_full()
        .cursor(korvo_ui::CursorStyle::ResizeLeftRight)
        .child(korvo_ui::div().w(px(1)).h_full().bg(line));
  } else {
    d.id("korvo-diff-divider")
        .w_full()
        .h(px(kDividerThickness))
        .cursor(korvo_ui::CursorStyle::ResizeUpDown)
        .child(korvo_ui::div().w_full().h(px(1)).bg(line));
  }
  d = style::tinted_child(std::move(d), theme.panel_dim.with_alpha_scaled(0), theme.panel_dim,
                          kSquareCorners);
  return std::move(d).on_mouse_down(
      korvo_ui::MouseButton::Left,
      [on, side_by_side, list_width](const korvo_ui::MouseDownEvent& down,
                                     korvo_ui::EventContext& ecx) {
        // Keeps the press from also reaching the handlers of the elements around the divider.
        ecx.stop_propagation();
        // Both coordinates are sent because the axis that matters depends on `side_by_side`: x for
        // a list beside the body, y for one above it. Together with the width they fix the drag's
        // starting point.
        on(DividerPressed{side_by_side, list_width, static_cast<float>(down.position.x()),
                          static_cast<float>(down.position.y())},
           ecx);
      });
}

// The height comes from the interface size and not from the text, so the page above does not shift
// when a status appears or is cleared.
Element changes_status_bar(const PageLook& look, std::string status) {
  const float s = look.ui_size;
  return korvo_ui::div()
      .flex()
      .flex_row()
      .items_center()
      .h(px(style::sized(s, 15)))
      .flex_shrink_0()
      .px(rem(1))
      .border_t(1)
      .border_color(style::to_hsla(look.theme.border))
      .text_size(px(style::sized(s, -1)))
      .text_color(style::to_hsla(look.theme.muted))
      .child(korvo_ui::text(std::move(status)));
}

}  // namespace korvo::gui::diff
