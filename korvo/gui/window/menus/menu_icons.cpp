// korvo/gui/window/menus/menu_icons.cpp — image names of the context menus to Lucide icons.
#include "korvo/gui/window/menus/menu_icons.h"

#include <algorithm>
#include <iterator>

#include "korvo/gui/style/icons.h"

namespace korvo::gui {

namespace {

// No symbol appears twice here, which matters because a lookup takes the first row that matches.
// Icons may repeat. The views point at string literals, so they stay valid for the whole run.
constexpr MenuSymbol kMenuSymbols[] = {
    {"xmark", "x"},
    {"pencil", "pencil"},
    {"pin", "pin"},
    {"pin.slash", "pin-off"},
    {"eye", "eye"},
    {"eye.slash", "eye-off"},
    {"bolt", "zap"},
    {"doc.on.doc", "copy"},
    {"arrow.triangle.branch", "git-branch"},
    {"trash", "trash-2"},
    {"macwindow", "app-window"},
    {"doc.badge.plus", "file-plus"},
    {"folder.badge.plus", "folder-plus"},
    {"square.and.arrow.up", "upload"},
    {"square.and.arrow.down", "download"},
    {"archivebox", "archive"},
    {"doc.on.clipboard", "clipboard-paste"},
    {"rectangle.split.2x1", "columns-2"},
    {"rectangle.split.1x2", "rows-2"},
    {"arrow.branch", "git-fork"},
    {"arrow.turn.down.right", "corner-down-right"},
    {"list.bullet", "list"},
    {"arrow.clockwise", "refresh-cw"},
    {"power", "power"},
    {"plus", "plus"},
    {"bubble.left", "message-square"},
    {"rectangle.dashed", "square-dashed"},
    {"safari", "compass"},
    {"link", "link"},
};

}  // namespace

// The span views the static table without copying it, so a caller may keep it.
std::span<const MenuSymbol> menu_symbols() { return kMenuSymbols; }

korvo_ui::ContextIcon menu_icon(std::string_view symbol) {
  if (symbol.empty()) return nullptr;
  // The projection compares each row's symbol field with the name, exactly and case-sensitively:
  // "doc.on.doc" finds the row whose icon is "copy".
  const auto* entry = std::ranges::find(kMenuSymbols, symbol, &MenuSymbol::symbol);
  // The end check has to come first, since an unknown name leaves entry one past the last row,
  // where its icon must not be read.
  if (entry == std::end(kMenuSymbols) || !style::has_icon(entry->icon)) return nullptr;
  return style::icon_bytes(entry->icon);
}

}  // namespace korvo::gui
