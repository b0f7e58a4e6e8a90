// korvo/gui/notices/tray_ports.h — the menu-bar mode's ports on the desktop: the status item in
// the tray (korvo/gui/menubar/status_item.h) and the helper process that keeps it after a quit
// (korvo/gui/menubar/helper_process.h); and the tray click that brings a window back, the Linux
// form of a click on the Dock icon.
//   ports.status_item = tray_status_item(menubar::system_tray());
//   reopen_on_tray_click(shell);
#pragma once

#include <filesystem>
#include <memory>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui {
namespace menubar {
class Tray;
}  // namespace menubar
class AppShell;
}  // namespace korvo::gui

namespace korvo::gui::notices {

std::shared_ptr<StatusItem> tray_status_item(std::shared_ptr<menubar::Tray> tray);

// Stops a stale helper of `config_dir` and starts one for a launch target, recording it there.
std::shared_ptr<MenubarHelper> menubar_helper_process(std::filesystem::path config_dir);

// With no main window open a click on the status item opens one; with one open it comes to the
// front. Registered once, before the application runs.
void reopen_on_tray_click(AppShell& shell);

}  // namespace korvo::gui::notices
