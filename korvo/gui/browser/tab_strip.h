// korvo/gui/browser/tab_strip.h — what the Browser's tab strip needs of the tabs: one entry per
// tab with the marks that tell an agent's tabs from the person's, the new-tab rule with its limit,
// and whether an agent is at work in any tab (the Browser badge). UI thread.
//   for (const TabStripEntry& e : strip_entries(tabs)) row.child(render_strip_tab(e, ...));
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_tabs.h"

namespace korvo::gui::browser {

struct TabStripEntry {
  std::string label;
  std::size_t index = 0;
  bool opened_by_agent = false;
  bool agent_involved = false;  // opened by an agent, lent, or an ask waits on it
  bool agent_busy = false;      // an ask waits on it, or an agent holds it
  friend bool operator==(const TabStripEntry&, const TabStripEntry&) = default;
};

std::vector<TabStripEntry> strip_entries(const BrowserTabs& tabs);

// The new-tab control's tooltip: "New tab", or the limit once it is reached.
std::string new_tab_tooltip(std::size_t tab_count);

enum class NewTabOutcome {
  FocusAddress,  // the active tab is blank: no tab added, the address takes the keyboard
  AtLimit,       // 8 tabs: nothing added, the limit toast shows
  Added,         // a blank tab was appended and made active
};

// The new-tab control's rule, applied to `tabs`.
NewTabOutcome new_tab(BrowserTabs& tabs);
inline constexpr std::string_view kTabLimitToast =
    "The Browser holds 8 tabs. Close one to open another.";

// An agent works in one of its own or lent tabs.
bool agent_at_work(const BrowserTabs& tabs);

}  // namespace korvo::gui::browser
