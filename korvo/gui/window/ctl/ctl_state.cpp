// korvo/gui/window/ctl/ctl_state.cpp — the window's state as `korvo ctl state` reports it.
#include "korvo/gui/window/ctl/ctl_requests.h"

#include <string>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;

// The reverse of sidebar_tab_of in ctl_requests.cpp: a tab added to one needs adding to the other,
// or it is reported or opened as Browser.
ctl::SidebarTab ctl_tab_of(RightSidebarTab tab) {
  switch (tab) {
    case RightSidebarTab::Changes:
      return ctl::SidebarTab::Changes;
    case RightSidebarTab::History:
      return ctl::SidebarTab::History;
    case RightSidebarTab::Files:
      return ctl::SidebarTab::Files;
    case RightSidebarTab::Ports:
      return ctl::SidebarTab::Ports;
    case RightSidebarTab::Browser:
      return ctl::SidebarTab::Browser;
    case RightSidebarTab::Tolka:
      return ctl::SidebarTab::Tolka;
  }
  return ctl::SidebarTab::Browser;
}

}  // namespace

Json state_json(const KorvoView& v) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  std::size_t agent_tabs = 0;
  std::size_t held = 0;
  for (const browser::BrowserTab& tab : tabs.tabs) {
    // Tabs that the agent neither opened nor borrowed are left out of both counts. With one tab of
    // the person's own, one opened and held by the agent, and one lent but not held, the reply has
    // tabs 3, agent_tabs 2 and held 1.
    if (!tab.access.opened_by_agent && !tab.access.lent) continue;
    ++agent_tabs;
    if (tab.access.held) ++held;
  }
  const browser::BrowserTab& active = tabs.active_tab();
  Json sidebar = Json::object();
  sidebar["visible"] = v.layout_motion.open;
  sidebar["tab"] = std::string(ctl::sidebar_tab_name(ctl_tab_of(v.right_sidebar.tab)));
  Json browser = Json::object();
  browser["tabs"] = tabs.tabs.size();
  // The page's location wins; until there is one, the URL the tab was asked to open is reported,
  // or an empty string if it has none.
  browser["url"] = !active.location.empty() ? active.location : active.url.value_or("");
  browser["agent_tabs"] = agent_tabs;
  browser["held"] = held;
  Json j = Json::object();
  j["sidebar"] = std::move(sidebar);
  j["browser"] = std::move(browser);
  return j;
}

}  // namespace korvo::gui
