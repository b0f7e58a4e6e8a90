#include "korvo/gui/browser/browser_upkeep.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_notes.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::browser {
namespace {

constexpr std::chrono::seconds kTakenBackQuiet{15};

struct OpenRequest {
  std::size_t opener;
  std::string address;
};

// What one tick learned from the tabs' own queues.
struct TabNews {
  std::vector<std::pair<std::size_t, browser::QueuedPick>> picks;
  std::vector<OpenRequest> opens;
  bool active_url_changed = false;
  bool active_picked = false;       // the note field takes the keyboard
  std::vector<std::size_t> loaded;  // tabs whose page finished loading
  bool changed = false;
};

// The person clicked or typed into a tab: an agent that held it lets go of it.
bool take_back_touched_tabs(KorvoView& v, korvo_ui::Context& cx) {
  bool any = false;
  for (browser::BrowserTab& tab : v.pages.get<browser::BrowserTabs>().tabs) {
    // Both flags are cleared whether or not an agent holds the tab.
    const bool shield_used = tab.shield.take_over->exchange(false, std::memory_order_relaxed);
    const bool page_used =
        tab.inspect && tab.inspect->touched.exchange(false, std::memory_order_relaxed);
    if (!(shield_used || page_used) || !tab.access.held) continue;
    any = true;
    if (tab.access.lent && tab.view) v.shell.ports().web_views->set_lent(tab, false);
    tab.access.held = false;
    tab.access.lent = false;
    tab.access.refusal = std::string(kTakenBack);
    tab.access.quiet_until = cx.app().now() + kTakenBackQuiet;
    tab.shield.remove();
    if (tab.inspect) tab.inspect->fail_pending(kTookOver);
    v.toasts.push(ToastLevel::Info, std::nullopt, std::string(kYouHaveTheTab), cx.app().now());
  }
  if (any) cx.notify();
  return any;
}

// The person clicked into the page while the browser's own controls had the keyboard: the
// address field drops what was typed and shows the page's address again. The note composer of a
// tab with a pick gives way the same way; otherwise only an address being edited does.
bool hand_address_to_page(KorvoView& v, korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  if (!browser_on_show(v) || !tabs.chrome_focused) return false;
  const browser::BrowserTab& tab = tabs.active_tab();
  if (!tabs.editing_address && !tab.picked) return false;
  if (!tab.view || !tab.view->has_keyboard()) return false;
  tabs.chrome_focused = false;
  tabs.editing_address = false;
  browser_show_address(v);
  cx.notify();
  return true;
}

void apply_tab_event(browser::BrowserTab& tab, std::size_t index, bool active,
                     browser::TabEvent& event, TabNews& news) {
  if (auto* url = std::get_if<browser::tab_event::Url>(&event)) {
    if (url->address == tab.location) return;
    news.changed = true;
    if (active) news.active_url_changed = true;
    tab.location = std::move(url->address);
  } else if (auto* title = std::get_if<browser::tab_event::Title>(&event)) {
    if (title->title == tab.title) return;
    news.changed = true;
    tab.title = std::move(title->title);
  } else if (auto* open = std::get_if<browser::tab_event::OpenTab>(&event)) {
    news.opens.push_back({index, std::move(open->address)});
  }
  if (std::holds_alternative<browser::tab_event::Loaded>(event)) news.loaded.push_back(index);
}

TabNews collect_tab_news(browser::BrowserTabs& tabs) {
  TabNews news;
  const std::size_t active = tabs.active_index();
  for (std::size_t i = 0; i < tabs.tabs.size(); ++i) {
    browser::BrowserTab& tab = tabs.tabs[i];
    if (tab.inspect) {
      for (browser::QueuedPick& pick : tab.inspect->take_queued()) {
        news.picks.emplace_back(i, std::move(pick));
      }
    }
    if (!tab.events) continue;
    for (browser::TabEvent& event : tab.events->take()) {
      apply_tab_event(tab, i, i == active, event, news);
    }
  }
  return news;
}

// A pick ends the picking of its tab; one for a tab that stopped picking meanwhile is dropped.
void apply_picks(browser::BrowserTabs& tabs, TabNews& news) {
  for (auto& [index, pick] : news.picks) {
    if (index >= tabs.tabs.size() || !tabs.tabs[index].picking) continue;
    browser::BrowserTab& tab = tabs.tabs[index];
    tab.picking = false;
    if (auto* picked = std::get_if<browser::PickedElement>(&pick)) {
      tab.picked = std::move(*picked);
      tab.notes_open = true;
      if (index == tabs.active_index()) news.active_picked = true;
    }
    news.changed = true;
  }
}

// The new tab's agent may drive it as it drove the opener, in a profile of the same kind.
browser::AgentAccess opened_tab_access(const browser::AgentAccess& opener) {
  browser::AgentAccess access;
  access.held = opener.held;
  access.opened_by_agent = opener.opened_by_agent;
  access.lent = opener.held && !opener.opened_by_agent;
  return access;
}

void open_requested_tabs(browser::BrowserTabs& tabs, std::vector<OpenRequest>& opens) {
  for (OpenRequest& open : opens) {
    if (open.opener >= tabs.tabs.size()) continue;
    if (tabs.tabs.size() >= browser::kMaxTabs) {
      tabs.tabs[open.opener].url = std::move(open.address);
      continue;
    }
    browser::BrowserTab tab =
        browser::BrowserTab::for_url(std::move(open.address), opened_tab_access(tabs.tabs[open.opener].access));
    const std::size_t active = tabs.active_index();
    tabs.tabs.insert(tabs.tabs.begin() + static_cast<std::ptrdiff_t>(open.opener + 1),
                     std::move(tab));
    if (active > open.opener) tabs.active = active + 1;
  }
}

}  // namespace

bool browser_tab_upkeep(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = take_back_touched_tabs(v, cx);
  if (hand_address_to_page(v, cx)) changed = true;
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  TabNews news = collect_tab_news(tabs);
  apply_picks(tabs, news);
  if (news.active_picked) browser_focus_note(v, cx);
  // A finished load puts the picker and the badges back; an agent's hold stops picking.
  for (std::size_t index : news.loaded) browser_notes_start(v, index);
  for (std::size_t i = 0; i < tabs.tabs.size(); ++i) {
    if (tabs.tabs[i].picking && tabs.tabs[i].access.held) {
      browser_notes_stop(v, i);
      news.changed = true;
    }
  }
  if (!news.opens.empty()) {
    open_requested_tabs(tabs, news.opens);
    news.changed = true;
  }
  // Several addresses in one tick put only the last into the field, once.
  if (news.active_url_changed && !tabs.editing_address) browser_show_address(v);
  if (news.changed) {
    cx.notify();
    changed = true;
  }
  return changed;
}

}  // namespace korvo::gui::browser
