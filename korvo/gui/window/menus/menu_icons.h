// korvo/gui/window/menus/menu_icons.h — the images of the context menus' entries. The menus name
// their images as the macOS system symbols the menus were drawn with; each maps to the carried
// Lucide icon that draws the same idea, in one table.
//   item.icon = menu_icon("doc.on.doc");   // Lucide "copy"
#pragma once

#include <span>
#include <string_view>

#include "korvo_ui/context_menu.h"

namespace korvo::gui {

struct MenuSymbol {
  std::string_view symbol;  // the entry's image name
  std::string_view icon;    // the carried Lucide icon
};

// Every image name an entry uses, with its icon.
std::span<const MenuSymbol> menu_symbols();

// The icon for image `symbol`; none for an empty name, a name not in the table, or an icon the
// program does not carry.
korvo_ui::ContextIcon menu_icon(std::string_view symbol);

}  // namespace korvo::gui
