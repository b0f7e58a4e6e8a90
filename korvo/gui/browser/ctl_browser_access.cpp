// korvo/gui/browser/ctl_browser_access.cpp — which Browser tab an agent may use: its own, or one
// the person lent it.
#include "korvo/gui/browser/ctl_browser.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "korvo/ctl/server.h"
#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/ctl_browser_parts.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;
using Clock = std::chrono::steady_clock;

// Decides whether an agent may use a tab and holds the small helpers the other request handlers
// share. browser_agent_tab turns a tab number into an index, then weighs the tab's AgentAccess
// record: a running quiet period first, then whether the agent opened the tab or was lent it. It
// changes nothing; browser_hold_tab runs the same check and then sets `held`. Errors travel as
// plain text, which the handlers wrap with ctl_failure.
constexpr std::string_view kPersonsTab =
    "that tab was opened by the person, and an agent uses only the tabs it opened; ask for it "
    "with `korvo ctl browser request <tab> [why]`, or open your own with `korvo ctl browser new "
    "URL`";

// A tab number as agents write it: from 1, with 0 read as 1.
std::size_t agent_tab_index(std::uint16_t number) { return number == 0 ? 0 : number - 1u; }

}  // namespace

// Checks only that the tab exists, not that the agent may use it. With two tabs, 0 and 1 both give
// index 0, 2 gives index 1, and 3 fails with "there is no Browser tab 3; there are 2".
std::expected<std::size_t, std::string> existing_browser_tab(const browser::BrowserTabs& tabs,
                                                             std::uint16_t number) {
  const std::size_t i = agent_tab_index(number);
  if (i >= tabs.tabs.size()) {
    return std::unexpected(
        fmt::format("there is no Browser tab {}; there are {}", number, tabs.tabs.size()));
  }
  return i;
}

// The end of the period is exclusive: at exactly `quiet_until` the refusal is over. The stored
// text may stay behind after that, since it is read only while the time check holds.
std::optional<std::string> quiet_refusal(const browser::AgentAccess& access,
                                         Clock::time_point now) {
  if (access.quiet_until && now < *access.quiet_until) return access.refusal;
  return std::nullopt;
}

ctl::Reply ctl_failure(std::string text) {
  return ctl::Reply{.ok = false, .error = std::move(text)};
}
ctl::Reply ctl_success(Json data) { return ctl::Reply{.ok = true, .data = std::move(data)}; }

// A tab with an address whose view is not built yet counts as not empty.
bool browser_tab_is_empty(const browser::BrowserTab& tab) { return !tab.view && !tab.url; }

void reveal_browser(KorvoView& v, korvo_ui::Context& cx) {
  // Toggled only while closed, so revealing a sidebar that is already open leaves it open.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Browser);
  if (browser_tab_is_empty(v.pages.get<browser::BrowserTabs>().active_tab()))
    browser_focus_address(v, cx);
  cx.notify();
}

browser::WebViewHost& web_view_host_of(KorvoView& v) { return *v.shell.ports().web_views; }

std::expected<std::size_t, std::string> browser_agent_tab(const KorvoView& v,
                                                          std::optional<std::uint16_t> number,
                                                          Clock::time_point now) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  std::size_t i = tabs.active_index();
  if (number) {
    auto found = existing_browser_tab(tabs, *number);
    if (!found) return found;
    i = *found;
  }
  const browser::AgentAccess& access = tabs.tabs[i].access;
  std::string why;
  // The quiet period is tested before ownership, so after a Deny the agent reads that the person
  // declined, not the general advice to ask for the tab.
  if (auto refusal = quiet_refusal(access, now)) {
    why = std::move(*refusal);
  } else if (access.opened_by_agent || access.lent) {
    return i;
  } else {
    why = std::string(kPersonsTab);
  }
  // The number comes from the index, so a request for tab 0, or for no tab, is told the real tab
  // number, such as "Browser tab 1: ...".
  return std::unexpected(fmt::format("Browser tab {}: {}", i + 1, why));
}

std::expected<std::size_t, std::string> browser_hold_tab(KorvoView& v,
                                                         std::optional<std::uint16_t> number,
                                                         korvo_ui::Context& cx) {
  auto i = browser_agent_tab(v, number, cx.app().now());
  if (!i) return i;
  // Reached only after the check passed; a refused request never marks the person's tab.
  v.pages.get<browser::BrowserTabs>().tabs[*i].access.held = true;
  cx.notify();
  return i;
}

// Grants without reading or changing any state; the note tells the agent how to get a tab of its
// own.
ctl::HandlerOutcome serve_browser(KorvoView&, const ctl::cmd::BrowserControl&, Slot,
                                  korvo_ui::Context&) {
  return ctl_success(Json{{"granted", true}, {"note", std::string(kControlNote)}});
}

}  // namespace korvo::gui::browser
