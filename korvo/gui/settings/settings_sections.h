// korvo/gui/settings/settings_sections.h — the Settings page's sections, each built from the
// page's inputs on every frame (settings_view_inputs.h), and the page that stacks them: the header
// with its back button, the scrolling column of sections in their order and the status line. Every
// control hands back a command, which the window runs on the UI thread. UI thread.
//   return render_settings(in);  // the main area's page while it is open
#pragma once

#include "korvo/gui/settings/settings_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::settings_page {

// The whole page.
korvo_ui::Element render_settings(const SettingsInputs& in);

// REMOTE ACCESS: the service's switch and, while it runs, its status, pairing and devices.
korvo_ui::Element render_remote_access_section(const SettingsInputs& in);
// P2P IDENTITY: this machine's endpoint id and ticket to copy; only while a status is present.
korvo_ui::Element render_identity_section(const SettingsInputs& in);
// P2P RELAY: the relay addresses and secret, edited in place.
korvo_ui::Element render_relay_section(const SettingsInputs& in);
// MENU BAR and SIDEBAR: one switch each.
korvo_ui::Element render_menu_bar_section(const SettingsInputs& in);
korvo_ui::Element render_sidebar_section(const SettingsInputs& in);
// GITHUB: the switches, the GitHub CLI's state and the pinned and recent repositories.
korvo_ui::Element render_github_section(const SettingsInputs& in);
// The body of REMOTE MACHINES: Add Machine and a card for each saved machine.
korvo_ui::Element render_machines_section(const SettingsInputs& in);
// The bodies of ABOUT KORVO (the release channel, the feed, the check) and ABOUT DASKO (the
// daemon's version, its check, update and restart).
korvo_ui::Element render_updates_section(const SettingsInputs& in);
korvo_ui::Element render_daemon_section(const SettingsInputs& in);

}  // namespace korvo::gui::settings_page
