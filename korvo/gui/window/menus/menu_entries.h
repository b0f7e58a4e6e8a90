// korvo/gui/window/menus/menu_entries.h — what each of the window's context menus lists: the items,
// separators and submenus for a target and the flags of its request, titled and checked, each item
// tagged with menu_tag(command). Pure: the opener shows the result and acts on the pick.
//   MenuRequest request;  request.target = PaneTarget{.has_selection = true};
//   window.show_context_menu({menu_entries(request), on_pick, on_close});  // "Copy", "Paste", …
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "korvo/gui/window/menus/menu_command.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo_ui/context_menu.h"

namespace korvo::gui {

// The menu for `request.target`, top to bottom. The "Quick Actions" and "Viewport" entries are
// submenus; every other entry is an item or a separator.
std::vector<korvo_ui::ContextMenuEntry> menu_entries(const MenuRequest& request);

// The top-level position of the first item whose tag carries `command` (submenus are not
// searched), or nullopt: where an entry known only later goes into the menu already shown.
std::optional<std::size_t> entry_index(const std::vector<korvo_ui::ContextMenuEntry>& entries,
                                       MenuCommand command);

}  // namespace korvo::gui
