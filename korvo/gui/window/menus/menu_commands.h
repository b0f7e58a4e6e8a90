// korvo/gui/window/menus/menu_commands.h — what a command picked from one of the window's context
// menus does for the target the menu was opened on: a dialog, a setting, the clipboard, the agent
// feed, or a request on a worker. A command the target does not offer, or a target that has gone (a
// tab no longer in the list), does nothing. UI thread; the view is notified afterwards.
//   run_menu_command(view, cx, PaneTarget{}, {MenuCommand::SplitRight});
#pragma once

#include "korvo/gui/window/menus/menu_command.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

void run_menu_command(KorvoView& view, korvo_ui::Context& cx, const MenuTarget& target,
                      MenuPick pick);

// A workspace's "Close": the daemon closes it on a worker and reports "closed {name}".
void close_workspace(KorvoView& view, korvo_ui::Context& cx, const WorkspaceTarget& workspace);

}  // namespace korvo::gui
