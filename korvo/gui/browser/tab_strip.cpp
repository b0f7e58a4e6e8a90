/*
 * Derives what the tab strip shows from the tab list and applies the new-tab rule to it. Only
 * `new_tab` changes the tabs; the other functions read them or the count afresh on each call.
 */
#include "korvo/gui/browser/tab_strip.h"

#include <algorithm>

namespace korvo::gui::browser {

std::vector<TabStripEntry> strip_entries(const BrowserTabs& tabs) {
  std::vector<TabStripEntry> entries;
  entries.reserve(tabs.tabs.size());
  for (std::size_t i = 0; i < tabs.tabs.size(); ++i) {
    const BrowserTab& tab = tabs.tabs[i];
    const bool asking = tab.ask.has_value();
    entries.push_back(TabStripEntry{
        .label = tab.label(),
        .index = i,
        .opened_by_agent = tab.access.opened_by_agent,
        .agent_involved = tab.access.opened_by_agent || tab.access.lent || asking,
        .agent_busy = asking || tab.access.held,
    });
  }
  return entries;
}

std::string new_tab_tooltip(std::size_t tab_count) {
  if (tab_count < kMaxTabs) return "New tab";
  return std::to_string(kMaxTabs) + " tabs is the most. Close one to open another.";
}

NewTabOutcome new_tab(BrowserTabs& tabs) {
  // Tested before the limit, so with 8 tabs and a blank active one the address is focused instead
  // of the limit being reported.
  if (!tabs.active_has_view()) return NewTabOutcome::FocusAddress;
  if (tabs.tabs.size() >= kMaxTabs) return NewTabOutcome::AtLimit;
  tabs.tabs.emplace_back();
  tabs.active = tabs.tabs.size() - 1;
  return NewTabOutcome::Added;
}

bool agent_at_work(const BrowserTabs& tabs) {
  return std::ranges::any_of(tabs.tabs, [](const BrowserTab& tab) {
    // Holding is not enough: a held tab that is neither lent nor agent-opened does not count.
    return (tab.access.opened_by_agent || tab.access.lent) && tab.access.held;
  });
}

}  // namespace korvo::gui::browser
