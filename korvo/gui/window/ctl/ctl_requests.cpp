/*
 * Carries out one `korvo ctl` request against the window and returns its outcome.
 * handle_ctl_request puts the view, the slot and the context into a RequestServer, and std::visit
 * picks the call operator for the request's type. Ping, state, sidebar and session tab requests
 * finish here with a reply and leave the slot unused. Browser and ports requests take the slot
 * along to their own servers, which may keep it and answer later.
 */
#include "korvo/gui/window/ctl/ctl_requests.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/ctl_browser.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ctl_ports.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using Slot = std::shared_ptr<ctl::ReplySlot>;

ctl::Reply ctl_done() { return ctl::Reply{.ok = true}; }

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
  // Reached when the value matches none of the cases; the switch has no default, so a compiler can
  // still warn about an enumerator left out.
  return RightSidebarTab::Browser;
}

void show_sidebar_for_agent(KorvoView& v, std::optional<ctl::SidebarTab> tab,
                            korvo_ui::Context& cx) {
  // Tolka has its own way of being revealed, so neither the toggle nor the tab switch below runs
  // for it.
  if (tab == ctl::SidebarTab::Tolka) {
    reveal_in_right_sidebar(v, cx);
    return;
  }
  // Toggling an open sidebar would close it, hence the check. Without a tab the sidebar opens at
  // whichever tab it last had.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  if (!tab) return;
  show_right_sidebar_tab(v, cx, sidebar_tab_of(*tab));
  const browser::BrowserTab& active = v.pages.get<browser::BrowserTabs>().active_tab();
  // A Browser tab with neither a view nor a URL has nothing to show, so the address field gets the
  // focus.
  if (*tab == ctl::SidebarTab::Browser && !active.view && !active.url) {
    browser::browser_focus_address(v, cx);
  }
}

// The window requests; the browser ones go to serve_browser, the ports ones to serve_ports.
struct RequestServer {
  KorvoView& v;
  Slot slot;
  korvo_ui::Context& cx;

  // Takes the request types that have no overload below, as overload resolution prefers a
  // non-template on an equal match. A new request type therefore lands in serve_browser and fails
  // to compile unless that has an overload for it.
  template <class Cmd>
  ctl::HandlerOutcome operator()(const Cmd& c) {
    return browser::serve_browser(v, c, std::move(slot), cx);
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
    if (v.layout_motion.open) toggle_right_sidebar(v, cx);
    return ctl_done();
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::SidebarToggle&) {
    toggle_right_sidebar(v, cx);
    return ctl_done();
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::TabFocus& c) {
    // Checked first so that an unknown index leaves no pending focus behind. The match is on the
    // tab's own index, not its position in the list.
    const bool known = std::ranges::any_of(
        v.lists.tabs, [&](const korvo_client::control::Tab& t) { return t.index == c.index; });
    if (!known) return ctl::Reply{.ok = false, .error = fmt::format("there is no tab {}", c.index)};
    focus_tab(v, cx, c.index);
    return ctl_done();
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::PortsList& c) {
    return ports_tab::serve_ports(v, c, std::move(slot), cx);
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::PortsForward& c) {
    return ports_tab::serve_ports(v, c, std::move(slot), cx);
  }
  ctl::HandlerOutcome operator()(const ctl::cmd::PortsStop& c) {
    return ports_tab::serve_ports(v, c, std::move(slot), cx);
  }
};

}  // namespace

ctl::HandlerOutcome handle_ctl_request(KorvoView& view, const ctl::Request& request, Slot slot,
                                       korvo_ui::Context& cx) {
  return std::visit(RequestServer{view, std::move(slot), cx}, request);
}

}  // namespace korvo::gui
