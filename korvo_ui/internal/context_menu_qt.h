// korvo_ui/internal/context_menu_qt.h — a ContextMenu's entries as QMenu actions: plain labels,
// check marks, submenus and icons, in the light or dark colours the caller asked for rather than
// the system's. The window host owns the QMenu and its life; this only fills and colours it.
#pragma once

#include "korvo_ui/context_menu.h"

#include <QtGui/QPalette>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;

namespace korvo_ui::internal {

// The colours of a dark or a light menu.
QPalette context_menu_palette(bool dark);

// Gives `menu` the dark or light colours; its submenus take them when they are made.
void colour_context_menu(QMenu& menu, bool dark);

// The action that shows `entry` in `menu`, owned by `menu` and not yet added to it. Choosing an
// item (in a submenu too) calls `pick` with its tag.
QAction* context_menu_action(QMenu& menu, const ContextMenuEntry& entry,
                             const std::function<void(std::uint64_t)>& pick);

}  // namespace korvo_ui::internal
