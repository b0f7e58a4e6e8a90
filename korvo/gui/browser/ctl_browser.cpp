// korvo/gui/browser/ctl_browser.cpp — the Browser requests that open, list, close, focus and
// operate tabs, and the tab JSON they reply with.
#include "korvo/gui/browser/ctl_browser.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/ctl/server.h"
#include "korvo/gui/browser/address.h"
#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/ctl_browser_parts.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;
using Clock = std::chrono::steady_clock;

// Serves the agent's requests to open, list, close, focus, resize and operate Browser tabs.
// Handlers that act on an existing tab get its index from browser_agent_tab, which only checks
// permission, or from browser_hold_tab, which also marks the tab held. They then change the
// BrowserTabs record shared with the rest of the window and return a reply, or std::nullopt once
// the slot has been handed to a load waiter or a page call. Opening a URL only stores the address
// in the tab; no web view is built here. Tabs are indexed from 0 in the record and numbered from 1
// in replies.
void set_address_field(KorvoView& v, std::string_view text) {
  v.pages.get<browser::BrowserWindow>().address.update(
      [&](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
}

// Makes tab `i` active the way an agent does: both keyboard flags cleared, its address shown, the
// address field focused when the tab has nothing to show.
void activate_for_agent(KorvoView& v, std::size_t i, korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  // A tab that is already active keeps its keyboard flags, so a caller that needs them cleared
  // either way has to do it itself, as browser_open_url does.
  if (tabs.active_index() == i) return;
  // The index is stored first because browser_show_address is given only the view and no tab
  // number.
  tabs.active = i;
  tabs.editing_address = false;
  tabs.chrome_focused = false;
  browser_show_address(v);
  if (browser_tab_is_empty(tabs.tabs[i])) browser_focus_address(v, cx);
  cx.notify();
}

ctl::Reply active_tab_reply(const KorvoView& v, Clock::time_point now) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  return ctl_success(tab_json(tabs, tabs.active_index(), now));
}

// Replies about the active tab, whichever tab the request named, so callers make their tab active
// first. Without `wait` the reply describes the tab as it is now, perhaps still pending; with it
// the slot moves to the tab's load waiters and std::nullopt says the answer comes later.
ctl::HandlerOutcome browser_reply_when_loaded(KorvoView& v, bool wait, Slot slot,
                                              Clock::time_point now) {
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab_mut();
  if (!wait) return active_tab_reply(v, now);
  tab.inspect->wait_for_load(
      std::move(slot),
      static_cast<std::uint32_t>(v.pages.get<browser::BrowserTabs>().active_index() + 1));
  return std::nullopt;
}

}  // namespace

std::expected<void, std::string> browser_open_url(KorvoView& v, std::string_view text,
                                                  std::optional<std::uint16_t> number, bool new_tab,
                                                  korvo_ui::Context& cx) {
  // The address is checked before a tab is picked, so a bad one leaves the tabs, the holds and the
  // address field as they were.
  auto address = browser::web_url(text);
  if (!address) return std::unexpected(address.error());
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  std::optional<std::size_t> target;
  if (!new_tab) {
    // Only a tab named by number turns a refusal into an error. With no number and an active tab
    // the agent may not use, the error is dropped, `target` stays empty and a new agent tab is
    // opened below.
    auto i = browser_agent_tab(v, number, cx.app().now());
    if (i) {
      target = *i;
    } else if (number) {
      return std::unexpected(i.error());
    }
  }
  if (target) {
    browser::BrowserTab& tab = tabs.tabs[*target];
    // browser_agent_tab only checks, so the hold is set here.
    tab.access.held = true;
    activate_for_agent(v, *target, cx);
    tab.url = *address;
  } else {
    // The limit applies only when a tab would be added; opening in an existing tab still works
    // when the Browser is full.
    if (tabs.tabs.size() >= browser::kMaxTabs) {
      return std::unexpected(
          fmt::format("the Browser holds {} tabs; close one first", browser::kMaxTabs));
    }
    tabs.tabs.push_back(browser::BrowserTab::for_url(
        *address, browser::AgentAccess{.opened_by_agent = true, .held = true}));
    // The new tab is the last one: with two tabs already there it gets index 2 and is reported as
    // tab 3.
    tabs.active = tabs.tabs.size() - 1;
  }
  set_address_field(v, *address);
  // Cleared for both paths: the new tab never went through activate_for_agent, and that function
  // returns early when its tab was already active.
  tabs.editing_address = false;
  tabs.chrome_focused = false;
  cx.notify();
  return {};
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserOpen& c, Slot slot,
                                  korvo_ui::Context& cx) {
  // Opening comes before the reveal for two reasons: a refused request leaves the sidebar alone,
  // and reveal_browser then finds a tab with an address, so it does not move the keys to the
  // address field. It also makes the tab active, which browser_reply_when_loaded relies on.
  if (auto opened = browser_open_url(v, c.url, c.tab, false, cx); !opened) {
    return ctl_failure(opened.error());
  }
  reveal_browser(v, cx);
  return browser_reply_when_loaded(v, c.wait, std::move(slot), cx.app().now());
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserNew& c, Slot slot,
                                  korvo_ui::Context& cx) {
  if (c.url) {
    if (auto opened = browser_open_url(v, *c.url, std::nullopt, true, cx); !opened) {
      return ctl_failure(opened.error());
    }
    reveal_browser(v, cx);
    return browser_reply_when_loaded(v, c.wait, std::move(slot), cx.app().now());
  }
  // Without a URL there is nothing to load, so `wait` has no effect and the reply is immediate.
  // The Browser is shown before the tab count is checked, so a request refused for the limit still
  // reveals it.
  reveal_browser(v, cx);
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  if (tabs.tabs.size() >= browser::kMaxTabs) {
    return ctl_failure(
        fmt::format("the Browser holds {} tabs; close one first", browser::kMaxTabs));
  }
  browser::BrowserTab tab;
  tab.access.opened_by_agent = true;
  tab.access.held = true;  // claimed: an agent's own new tab has no quiet period to refuse it
  tabs.tabs.push_back(std::move(tab));
  tabs.active = tabs.tabs.size() - 1;
  set_address_field(v, "");
  cx.notify();
  return active_tab_reply(v, cx.app().now());
}

// Lists the person's tabs too, with no permission check and no hold.
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserTabs&, Slot,
                                  korvo_ui::Context& cx) {
  return ctl_success(tabs_json(v.pages.get<browser::BrowserTabs>(), cx.app()));
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserClose& c, Slot slot,
                                  korvo_ui::Context& cx) {
  // Permission is enough here; a tab about to go away is not held first.
  auto i = browser_agent_tab(v, c.tab, cx.app().now());
  if (!i) return ctl_failure(i.error());
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  // The keyboard flags are the window's, not a tab's, so they are reset only when the active tab
  // goes. The comparison is made before the close, while `*i` still names this tab.
  if (*i == tabs.active_index()) {
    tabs.editing_address = false;
    tabs.chrome_focused = false;
  }
  browser_close_tab(v, *i, cx);
  cx.notify();
  // Tab numbers are positions in the list, so the agent gets the list as it stands after the
  // close.
  return serve_browser(v, ctl::cmd::BrowserTabs{}, std::move(slot), cx);
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserFocus& c, Slot slot,
                                  korvo_ui::Context& cx) {
  reveal_browser(v, cx);
  auto i = browser_hold_tab(v, c.tab, cx);
  if (!i) return ctl_failure(i.error());
  activate_for_agent(v, *i, cx);
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().tabs[*i];
  // Settled means no address is waiting and no page is loading. An empty tab is settled and is
  // answered at once; a tab with an address but no view yet is not, so the reply waits.
  const bool settled = !tab.url && (!tab.view || !tab.inspect->is_loading());
  return browser_reply_when_loaded(v, !settled, std::move(slot), cx.app().now());
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserViewport& c, Slot,
                                  korvo_ui::Context& cx) {
  // Reading the viewport needs permission only, while changing it also holds the tab. The shape is
  // parsed before the hold, so unreadable text fails without claiming anything.
  std::expected<std::size_t, std::string> i;
  std::optional<browser::Viewport> shape;
  if (c.shape) {
    auto parsed = browser::Viewport::parse(*c.shape);
    if (!parsed) return ctl_failure(parsed.error());
    shape = *parsed;
    i = browser_hold_tab(v, c.tab, cx);
  } else {
    i = browser_agent_tab(v, c.tab, cx.app().now());
  }
  if (!i) return ctl_failure(i.error());
  if (shape) browser_set_viewport(v, cx, *i, *shape);
  const browser::Viewport& vp = v.pages.get<browser::BrowserTabs>().tabs[*i].viewport;
  const browser::StageSize area = *v.pages.get<browser::BrowserTabs>().stage_size;
  return ctl_success(viewport_json(*i, vp, area));
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserPage& c, Slot slot,
                                  korvo_ui::Context& cx) {
  auto i = browser_hold_tab(v, c.tab, cx);
  if (!i) return ctl_failure(i.error());
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().tabs[*i];
  // Operations that can be answered from what the inspector already captured return here, before
  // the view check, so they do not need a web view.
  if (auto read = tab.inspect->read_capture(c.op)) return *read;
  const std::size_t n = *i + 1;
  if (!tab.view) {
    return ctl_failure(fmt::format("Browser tab {} is {}; `browser focus {}` builds it", n,
                                   tab.url ? "still opening" : "empty", n));
  }
  if (std::holds_alternative<ctl::op::Back>(c.op) ||
      std::holds_alternative<ctl::op::Forward>(c.op)) {
    // The script is started and the reply goes out at once, so the JSON may still describe the
    // page being left.
    tab.view->run_script(std::holds_alternative<ctl::op::Back>(c.op) ? "history.back()"
                                                                     : "history.forward()");
    return ctl_success(tab_json(v.pages.get<browser::BrowserTabs>(), *i, cx.app().now()));
  }
  if (std::holds_alternative<ctl::op::Reload>(c.op)) {
    // The waiter is registered before the reload starts, so the end of that load cannot pass
    // unnoticed.
    tab.inspect->wait_for_load(std::move(slot), static_cast<std::uint32_t>(n));
    web_view_host_of(v).reload(tab);
    return std::nullopt;
  }
  // The slot goes with the call, and the host answers it when the page operation is done.
  web_view_host_of(v).start_page_call(tab, c.op, std::move(slot));
  return std::nullopt;
}

}  // namespace korvo::gui::browser
