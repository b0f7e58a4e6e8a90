// korvo/gui/window/shell/app_actions.h — the application-level handlers of the actions that work
// with no main window open or act on every window: quit, hide, the window operations, new window,
// About, updates, Appearances, font sizes and energy mode. They run when no element of the focused
// window took the action; whatever touches a window waits until the dispatch is over and skips a
// window that has gone by then.
//   register_app_actions(shell, launch);
#pragma once

namespace korvo::gui {

class AppShell;
struct LaunchContext;

void register_app_actions(AppShell& shell, const LaunchContext& launch);

}  // namespace korvo::gui
