// korvo/gui/settings/settings_sections.h — the Settings page's sections, each built from the
// window's state on every frame, and the page that stacks them: the header with its back button,
// the scrolling column of sections in their order and the status line. Every control acts on the UI
// thread and leaves what blocks to the workers it starts. UI thread.
//   return render_settings(view, window);  // the main area's page while it is open
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::settings_page {

// The whole page; an empty element while it is closed.
korvo_ui::Element render_settings(KorvoView& view, korvo_ui::Window& window);

// REMOTE ACCESS: the service's switch and, while it runs, its status, pairing and devices.
korvo_ui::Element render_remote_access_section(KorvoView& view);
// P2P IDENTITY: this machine's endpoint id and ticket to copy; only while a status is present.
korvo_ui::Element render_identity_section(KorvoView& view);
// P2P RELAY: the relay addresses and secret, edited in place.
korvo_ui::Element render_relay_section(KorvoView& view, korvo_ui::Window& window);
// MENU BAR and SIDEBAR: one switch each.
korvo_ui::Element render_menu_bar_section(KorvoView& view);
korvo_ui::Element render_sidebar_section(KorvoView& view);
// GITHUB: the switches, the GitHub CLI's state and the pinned and recent repositories.
korvo_ui::Element render_github_section(KorvoView& view);
// The body of REMOTE MACHINES: Add Machine and a card for each saved machine.
korvo_ui::Element render_machines_section(KorvoView& view);
// The bodies of ABOUT KORVO (the release channel, the feed, the check) and ABOUT DASKO (the
// daemon's version, its check, update and restart).
korvo_ui::Element render_updates_section(KorvoView& view, korvo_ui::Window& window);
korvo_ui::Element render_daemon_section(KorvoView& view);

}  // namespace korvo::gui::settings_page
