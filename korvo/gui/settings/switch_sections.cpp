// korvo/gui/settings/switch_sections.cpp — MENU BAR and SIDEBAR: one switch each, saved at once.
// The event pump hands `menu_bar` to the status item on its next pass and the left sidebar reads
// `quick_links`; the page only stores them.
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/switch.h"

namespace korvo::gui::settings_page {

korvo_ui::Element render_menu_bar_section(const SettingsInputs& in) {
  return section_card(in.look, "MENU BAR")
      .id("korvo-settings-menu-bar")
      .child(setting_row(
          in.look, "",
          "Lists your agents in the system tray, with a dot for each one's status. Choosing one "
          "brings it into focus. Quitting korvo leaves the system tray running; choose Quit korvo "
          "from it to exit fully.",
          style::switch_control("korvo-menu-bar-toggle", in.settings.menu_bar, in.look.theme)
              .on_click(on_press(in, SwitchToggled{SettingSwitch::MenuBar}))));
}

korvo_ui::Element render_sidebar_section(const SettingsInputs& in) {
  return section_card(in.look, "SIDEBAR")
      .id("korvo-settings-sidebar")
      .child(setting_row(
          in.look, "", "Show quick links (Home, Search and Insights) at the top of the sidebar.",
          style::switch_control("korvo-quick-links-toggle", in.settings.quick_links, in.look.theme)
              .on_click(on_press(in, SwitchToggled{SettingSwitch::QuickLinks}))));
}

}  // namespace korvo::gui::settings_page
