/*
 * Checks the strip's entries, the new-tab rule at its limit and the agent badge on tab lists built
 * by hand. The tables cover each outcome of `new_tab` and the access flags that decide
 * `agent_at_work`.
 */
#include "korvo/gui/browser/tab_strip.h"

#include <gtest/gtest.h>

#include "korvo/gui/browser/browser_test_support.h"

namespace korvo::gui::browser {
namespace {

TEST(TabStrip, EntriesMarkTheAgentsTabs) {
  BrowserTabs tabs;
  tabs.tabs.resize(4);
  // The padding shows that the label comes out trimmed; the untitled tabs fall back to "New tab".
  tabs.tabs[0].title = "  Docs ";
  tabs.tabs[1].access.opened_by_agent = true;
  tabs.tabs[1].access.held = true;
  tabs.tabs[2].access.opened_by_agent = true;  // released
  tabs.tabs[3].ask = PermissionAsk{};          // the person's tab, asked for
  // The values follow the field order of TabStripEntry: label, index, opened by agent, involved,
  // busy.
  const std::vector<TabStripEntry> want = {
      {"Docs", 0, false, false, false},
      {"New tab", 1, true, true, true},
      {"New tab", 2, true, true, false},
      {"New tab", 3, false, true, true},
  };
  EXPECT_EQ(strip_entries(tabs), want);
}

TEST(TabStrip, NewTabAndItsLimit) {
  struct Case {
    const char* name;
    std::size_t count;
    bool page;
    NewTabOutcome outcome;
    std::size_t count_after;
  };
  const Case cases[] = {
      {"a blank tab only focuses the address", 1, false, NewTabOutcome::FocusAddress, 1},
      {"also at the limit", 8, false, NewTabOutcome::FocusAddress, 8},
      {"at the limit with a page", 8, true, NewTabOutcome::AtLimit, 8},
      {"seven with a page add the eighth", 7, true, NewTabOutcome::Added, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserTabs tabs;
    tabs.tabs.resize(c.count);
    tabs.active = 0;
    // A view on the active tab is what makes it count as a page rather than blank.
    if (c.page) tabs.tabs[0].view = std::make_shared<testing::RecordingWebView>();
    EXPECT_EQ(new_tab(tabs), c.outcome);
    EXPECT_EQ(tabs.tabs.size(), c.count_after);
    // An added tab is last and active, so 7 tabs become 8 with index 7 active; otherwise the
    // active tab stays 0.
    EXPECT_EQ(tabs.active, c.outcome == NewTabOutcome::Added ? c.count_after - 1 : 0u);
  }
  EXPECT_EQ(new_tab_tooltip(7), "New tab");
  EXPECT_EQ(new_tab_tooltip(8), "8 tabs is the most. Close one to open another.");
}

TEST(TabStrip, AnAgentIsAtWorkOnlyInItsOwnOrALentTabItHolds) {
  struct Case {
    bool opened_by_agent, lent, held, at_work;
  };
  const Case cases[] = {
      {true, false, true, true},   {false, true, true, true},    {true, false, false, false},
      {false, false, true, false}, {false, false, false, false},
  };
  for (const Case& c : cases) {
    BrowserTabs tabs;
    tabs.tabs.resize(2);  // the marked tab is not the active one
    tabs.tabs[1].access = {.opened_by_agent = c.opened_by_agent, .held = c.held, .lent = c.lent};
    EXPECT_EQ(agent_at_work(tabs), c.at_work) << c.opened_by_agent << c.lent << c.held;
  }
}

}  // namespace
}  // namespace korvo::gui::browser
