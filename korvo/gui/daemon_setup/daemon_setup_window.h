// korvo/gui/daemon_setup/daemon_setup_window.h — the daemon's install page as a part of the main
// window: its page in the main area, shown while this machine has no daemon and the window no
// session (korvo/gui/window/view/window_parts.h).
#pragma once

namespace korvo::gui {
class KorvoView;
struct MainAreaPage;
}  // namespace korvo::gui

namespace korvo::gui::daemon_setup {

MainAreaPage main_area_page();
// The install page is on show: nothing in the window takes keys then.
bool install_page_shown(const KorvoView& view);

}  // namespace korvo::gui::daemon_setup
