// korvo/gui/window/shell/app_launch.h — what runs once the UI application has started: the
// process-wide services (remote-access poll, control socket, chat worker), the start-up tasks, the
// application actions, key map and menus, and then the first main window, unless the process
// runs only for the menu bar.
//   on_app_launched(shell, launch);
#pragma once

namespace korvo::gui {

class AppShell;
struct LaunchContext;

void on_app_launched(AppShell& shell, const LaunchContext& launch);

}  // namespace korvo::gui
