// korvo/gui/window/root/page_menu.h — a page's ⋮ menu bound to the page's record: the kit's menu
// (korvo/gui/style/page_menu.h) with its open flag reached through the page's accessor, and the
// three steps its listeners run on the view. UI thread.
//   header.child(page_menu(v, "database", &menu_open_flag, {{"Refresh", &menu_refresh},
//                                                           {"Close", &menu_close}}));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The page's open flag inside the view.
using PageMenuFlag = bool& (*)(KorvoView& view);
// What picking an item does.
using PageMenuAction = void (*)(KorvoView& view, korvo_ui::Context& cx);

struct PageMenuEntry {
  std::string label;
  PageMenuAction action = nullptr;
};

// The trigger's click: the flag becomes its negation; redraws.
void page_menu_toggle(KorvoView& view, PageMenuFlag flag, korvo_ui::Context& cx);
// A press outside the open list: the flag becomes false; redraws.
void page_menu_dismiss(KorvoView& view, PageMenuFlag flag, korvo_ui::Context& cx);
// An item's click: the flag becomes false first, so an action that closes the page leaves it
// closed, then the action runs; redraws.
void page_menu_pick(KorvoView& view, PageMenuFlag flag, PageMenuAction action,
                    korvo_ui::Context& cx);

// The menu with element ids from `prefix` ("korvo-{prefix}-menu", …), at the window's interface
// font size and theme, open while `flag` reads true. Its listeners hold a weak handle of the view
// and do nothing once the view has gone.
korvo_ui::Element page_menu(KorvoView& view, std::string_view prefix, PageMenuFlag flag,
                            std::vector<PageMenuEntry> entries);

}  // namespace korvo::gui
