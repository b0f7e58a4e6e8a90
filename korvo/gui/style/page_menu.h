// korvo/gui/style/page_menu.h — the "⋮" menu at the end of a page header: a trigger chip that
// opens a short list of labelled items under it, drawn above the page. The menu keeps no state:
// the page passes its own open flag and binds the three handlers to it, so each page's menu
// opens, closes and picks through that page's record. Every element id comes from the prefix.
//   row.child(render_page_menu(ui_size, theme, "database", open, {{"Refresh"}, {"Close"}}, on));
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

namespace korvo::gui::style {

// The list's height limit; it scrolls past it.
inline constexpr float kPageMenuMaxHeight = 240;
// The height of one item's row.
inline constexpr float kPageMenuItemHeight = 30;

struct PageMenuItem {
  std::string label;
};

// What the menu's listeners run; the page binds each to its open flag.
struct PageMenuHandlers {
  // A click on the trigger: the flag becomes its negation.
  std::function<void(korvo_ui::EventContext&)> toggle;
  // A press outside the open list: the flag becomes false.
  std::function<void(korvo_ui::EventContext&)> dismiss;
  // A click on item `index`: the flag becomes false, then the item's action runs.
  std::function<void(std::size_t index, korvo_ui::EventContext&)> pick;
};

// The menu of prefix P at interface font size T: the trigger "korvo-P-menu", a chip
// max(T + 11, 8) square with the "ellipsis-vertical" icon; while `open`, the list
// "korvo-P-menu-list" (max(T + 137, 8) wide, at most 240 px tall, fading in under
// "korvo-P-menu-enter" over 140 ms) attached under the trigger's right edge, one row
// "korvo-P-menu-{i}" per item: full width, 30 px, 0.75 rem side padding, 8 px corners, the label
// at max(T, 8) in `fg`, a pointing hand and a hover tint.
// One item row of the list as render_page_menu draws it, with `id` and no listener.
korvo_ui::Element page_menu_item_row(float ui_size, const Theme& theme, std::string id,
                                     std::string label);

korvo_ui::Element render_page_menu(float ui_size, const Theme& theme, std::string_view prefix,
                                   bool open, std::vector<PageMenuItem> items, PageMenuHandlers on);

}  // namespace korvo::gui::style
