// korvo/gui/browser/browser_actions.cpp — what the Browser's own controls do to the window beside
// the address and the tabs (browser_chrome.cpp): a new tab, the Browser toggle of the tab headers,
// Reload, the More menu, a tab's viewport and the notes area.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/tab_chrome.h"
#include "korvo/gui/browser/tab_strip.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"

namespace korvo::gui::browser {

// The model's new_tab decides, and each outcome becomes a window change: FocusAddress only moves
// the keyboard to the address field, AtLimit only shows a toast, and Added empties the field and
// then focuses it. The redraw is requested in every case.
void browser_new_tab(KorvoView& v, korvo_ui::Context& cx) {
  switch (browser::new_tab(v.pages.get<browser::BrowserTabs>())) {
    case browser::NewTabOutcome::FocusAddress:
      browser_focus_address(v, cx);
      break;
    case browser::NewTabOutcome::AtLimit:
      v.toasts.push(ToastLevel::Info, std::nullopt, std::string(browser::kTabLimitToast),
                    cx.app().now());
      break;
    case browser::NewTabOutcome::Added:
      // The window keeps one address field for its tabs, so without this the new tab would show
      // the text left from the tab before it.
      v.pages.get<browser::BrowserWindow>().address.update(
          [](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text("", fcx); });
      browser_focus_address(v, cx);
      break;
  }
  cx.notify();
}

void toggle_browser_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  // This holds only for an open sidebar at its Browser tab. An open sidebar at Files falls
  // through, stays open and switches to the Browser.
  if (browser_on_show(v)) {
    toggle_right_sidebar(v, cx);
    return;
  }
  // Toggling an open sidebar would close it, so only a closed one is toggled here.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Browser);
  // With no page to look at, the keyboard goes to the address field. This has to follow the two
  // calls above, because focusing the address claims the sidebar's keyboard only while the Browser
  // is on show.
  if (!v.pages.get<browser::BrowserTabs>().active_has_view()) browser_focus_address(v, cx);
}

void browser_reload(KorvoView& v) {
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab_mut();
  if (tab.view) v.shell.ports().web_views->reload(tab);
}

void browser_open_more_menu(KorvoView& v, korvo_ui::Context& cx) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  const browser::BrowserTab& tab = tabs.active_tab();
  const browser::StageSize area = *tabs.stage_size;
  MenuRequest request{
      .target = BrowserTabTarget{tab.location, v.shell.ports().web_views->default_browser_name()}};
  request.notes_count = tab.notes.size();
  request.notes_shown = tab.notes_open;
  // A negative float has no defined conversion to an unsigned integer, so each side is raised to 0
  // first. The cast drops the fraction: 480.7 becomes 480.
  request.viewport = {static_cast<std::uint32_t>(std::max(area.width, 0.0f)),
                      static_cast<std::uint32_t>(std::max(area.height, 0.0f)),
                      static_cast<std::uint16_t>(tab.viewport.kind)};
  open_menu_request(v, cx, std::move(request));
}

void browser_set_viewport(KorvoView& v, korvo_ui::Context& cx, std::size_t tab,
                          const browser::Viewport& viewport) {
  // The index is used directly, so it must be below the number of tabs. It may name a tab other
  // than the active one.
  v.pages.get<browser::BrowserTabs>().tabs[tab].viewport = viewport;
  cx.notify();
}

void browser_toggle_notes(KorvoView& v, korvo_ui::Context& cx) {
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab_mut();
  tab.notes_open = !tab.notes_open;
  cx.notify();
}

}  // namespace korvo::gui::browser
