// korvo/gui/window/root/window_pages.h — the window's parts for the process: every page, sidebar
// and notice of the main window, registered once in the orders the window runs them.
//   AppShell shell(ui, start, ports, window_parts());
#pragma once

namespace korvo::gui {

struct WindowParts;

const WindowParts& window_parts();

}  // namespace korvo::gui
