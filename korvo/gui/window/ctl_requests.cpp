/*
 * Serves one agent request against one main window. The request is a variant: handle_ctl_request
 * visits it with a RequestServer, which answers the window requests on the spot and passes browser
 * and ports requests on together with the reply slot. An outcome that holds a reply is the answer;
 * an empty one means the slot was kept and is answered later. The sidebar requests and state_json
 * read the same open flag of the view, so a state request reports what an earlier sidebar request
 * did.
 */
#include "korvo/gui/window/ctl_requests.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/browser_chrome.h"
#include "korvo/gui/window/ctl_browser.h"
#include "korvo/gui/window/ctl_ports.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/right_sidebar_nav.h"
#include "korvo/gui/window/tab_list.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using Slot = std::shared_ptr<ctl::ReplySlot>;

// A success without data, for requests that have nothing to report.
ctl::Reply ctl_done() { return ctl::Reply{.ok = true}; }

// The switch has no default, so a compiler can warn about an enumerator without a case; the return
// after it covers values outside the enumeration.
RightSidebarTab sidebar_tab_of(ctl::SidebarTab tab) {
  switch (tab) {
    case ctl::SidebarTab::Changes:
      return RightSidebarTab::Changes;
    case ctl::SidebarTab::History:
      return RightSidebarTab::History;
    case ctl::SidebarTab::Files:
      return RightSidebarTab::Files;
    case ctl::SidebarTab::Ports:
      return RightSidebarTab::Ports;
    case ctl::SidebarTab::Browser:
      return RightSidebarTab::Browser;
    case ctl::SidebarTab::Tolka:
      return RightSidebarTab::Tolka;
  }
  return RightSidebarTab::Browser;
}

// The inverse of sidebar_tab_of. Change both together, or a state reply would name another tab
// than the one a request opened.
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

// Without a tab this only makes sure the sidebar is open and leaves the selected tab as it is.
void show_sidebar_for_agent(KorvoView& v, std::optional<ctl::SidebarTab> tab,
                            korvo_ui::Context& cx) {
  // Tolka has its own reveal call and skips the steps below. An empty optional compares unequal
  // here and goes on.
  if (tab == ctl::SidebarTab::Tolka) {
    reveal_in_right_sidebar(v, cx);
    return;
  }
  // The call is a toggle, so without this test it would close a sidebar that is already open.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  if (!tab) return;
  show_right_sidebar_tab(v, cx, sidebar_tab_of(*tab));
  const browser::BrowserTab& active = v.pages.browser.active_tab();
  // Only a blank tab, with neither a view nor an address, gets the address field focused; a tab
  // still waiting for its page does not.
  if (*tab == ctl::SidebarTab::Browser && !active.view && !active.url) {
    browser_focus_address(v, cx);
  }
}

// The window requests; the browser ones go to serve_browser, the ports ones to serve_ports.
struct RequestServer {
  KorvoView& v;
  // Moved out by the call that needs it, so one RequestServer serves one request.
  Slot slot;
  korvo_ui::Context& cx;

  // Takes each command without an overload of its own, since a non-template overload wins on an
  // equal match. A new window command needs its own overload, or it goes to serve_browser.
  template <class Cmd>
  ctl::HandlerOutcome operator()(const Cmd& c) {
    return serve_browser(v, c, std::move(slot), cx);
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::Ping&) { return ctl_done(); }
  ctl::HandlerOutcome operator()(const ctl::cmd::State&) {
    return ctl::Reply{.ok = true, .data = state_json(v)};
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::SidebarOpen& c) {
    show_sidebar_for_agent(v, c.tab, cx);
    return ctl_done();
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::SidebarClose&) {
    // Closing a closed sidebar changes nothing and still succeeds.
    if (v.layout_motion.open) toggle_right_sidebar(v, cx);
    return ctl_done();
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::SidebarToggle&) {
    toggle_right_sidebar(v, cx);
    return ctl_done();
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::TabFocus& c) {
    // Compares the tab's own index, not its place in the list: a list with the single tab 2
    // accepts 2 and refuses 0.
    const bool known = std::ranges::any_of(
        v.lists.tabs, [&](const korvo_client::control::Tab& t) { return t.index == c.index; });
    if (!known) return ctl::Reply{.ok = false, .error = fmt::format("there is no tab {}", c.index)};
    focus_tab(v, cx, c.index);
    return ctl_done();
  }
  // The three ports overloads are needed although their bodies match, because the template would
  // otherwise send them to the browser.
  ctl::HandlerOutcome operator()(const ctl::cmd::PortsList& c) {
    return serve_ports(v, c, std::move(slot), cx);
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::PortsForward& c) {
    return serve_ports(v, c, std::move(slot), cx);
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::PortsStop& c) {
    return serve_ports(v, c, std::move(slot), cx);
  }
};

}  // namespace

Json state_json(const KorvoView& v) {
  const browser::BrowserTabs& tabs = v.pages.browser;
  std::size_t agent_tabs = 0;
  std::size_t held = 0;
  for (const browser::BrowserTab& tab : tabs.tabs) {
    // Held tabs are counted only among the agents' tabs, so held cannot exceed agent_tabs. One
    // held tab opened by an agent and one lent tab not held give 2 and 1.
    if (!tab.access.opened_by_agent && !tab.access.lent) continue;
    ++agent_tabs;
    if (tab.access.held) ++held;
  }
  const browser::BrowserTab& active = tabs.active_tab();
  Json sidebar = Json::object();
  sidebar["visible"] = v.layout_motion.open;
  // The selected tab is reported even while the sidebar is closed.
  sidebar["tab"] = std::string(ctl::sidebar_tab_name(ctl_tab_of(v.right_sidebar.tab)));
  Json browser = Json::object();
  browser["tabs"] = tabs.tabs.size();
  // The location comes first, then the tab's url while the location is empty, then an empty
  // string.
  browser["url"] = !active.location.empty() ? active.location : active.url.value_or("");
  browser["agent_tabs"] = agent_tabs;
  browser["held"] = held;
  Json j = Json::object();
  j["sidebar"] = std::move(sidebar);
  j["browser"] = std::move(browser);
  return j;
}

ctl::HandlerOutcome handle_ctl_request(KorvoView& view, const ctl::Request& request, Slot slot,
                                       korvo_ui::Context& cx) {
  return std::visit(RequestServer{view, std::move(slot), cx}, request);
}

}  // namespace korvo::gui
