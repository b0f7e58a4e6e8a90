// korvo/gui/settings/switch_sections.cpp — MENU BAR and SIDEBAR: one switch each, saved at once.
// The event pump hands `menu_bar` to the status item on its next pass and the left sidebar reads
// `quick_links`; the page only stores them.
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/switch.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::settings_page {

korvo_ui::Element render_menu_bar_section(KorvoView& v) {
  return section_card(v, "MENU BAR")
      .id("korvo-settings-menu-bar")
      .child(setting_row(
          v, "",
          "Lists your agents in the system tray, with a dot for each one's status. Choosing one "
          "brings it into focus. Quitting korvo leaves the system tray running; choose Quit korvo "
          "from it to exit fully.",
          style::switch_control("korvo-menu-bar-toggle", v.settings.menu_bar, v.theme)
              .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                v.settings.menu_bar = !v.settings.menu_bar;
                v.save_settings();
                cx.notify();
              }))));
}

korvo_ui::Element render_sidebar_section(KorvoView& v) {
  return section_card(v, "SIDEBAR")
      .id("korvo-settings-sidebar")
      .child(setting_row(
          v, "", "Show quick links (Home, Search and Insights) at the top of the sidebar.",
          style::switch_control("korvo-quick-links-toggle", v.settings.quick_links, v.theme)
              .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                v.settings.quick_links = !v.settings.quick_links;
                v.save_settings();
                cx.notify();
              }))));
}

}  // namespace korvo::gui::settings_page
