#include "korvo/gui/browser/browser_tabs.h"

#include <gtest/gtest.h>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"

namespace korvo::gui::browser {
namespace {

using testing::RecordingWebView;
using testing::SlotProbe;

// Tabs named by their location, so that a test can tell which survived.
BrowserTabs tabs_at(std::initializer_list<std::string> locations, std::size_t active) {
  BrowserTabs tabs;
  tabs.tabs.clear();
  for (const std::string& location : locations) {
    BrowserTab tab;
    tab.location = location;
    tabs.tabs.push_back(std::move(tab));
  }
  tabs.active = active;
  return tabs;
}

std::vector<std::string> locations_of(const BrowserTabs& tabs) {
  std::vector<std::string> out;
  for (const BrowserTab& tab : tabs.tabs) out.push_back(tab.location);
  return out;
}

TEST(BrowserTabsClose, KeepsOneTabAndTheActiveTabFollows) {
  const struct {
    const char* name;
    std::initializer_list<std::string> before;
    std::size_t active;
    std::size_t close;
    std::vector<std::string> after;
    std::size_t active_after;
  } kCases[] = {
      {"the only tab is blanked", {"a"}, 0, 0, {""}, 0},
      {"one before the active", {"a", "b", "c"}, 2, 0, {"b", "c"}, 1},
      {"one after the active", {"a", "b", "c"}, 0, 2, {"a", "b"}, 0},
      {"the last while active", {"a", "b", "c"}, 2, 2, {"a", "b"}, 1},
      {"the active in the middle", {"a", "b", "c"}, 1, 1, {"a", "c"}, 1},
      {"out of range", {"a", "b"}, 1, 5, {"a", "b"}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BrowserTabs tabs = tabs_at(c.before, c.active);
    tabs.close(c.close);
    EXPECT_EQ(locations_of(tabs), c.after);
    EXPECT_EQ(tabs.active, c.active_after);
  }
  BrowserTabs stale = tabs_at({"a", "b"}, 7);
  EXPECT_EQ(stale.active_tab().location, "b");  // every reader clamps
}

TEST(BrowserTabsClose, TheWebViewLoadsABlankPageAndIsDropped) {
  BrowserTabs tabs = tabs_at({"a", "b"}, 0);
  auto view = std::make_shared<RecordingWebView>();
  tabs.tabs[1].view = view;
  tabs.close(1);
  EXPECT_EQ(view->calls, std::vector<std::string>{"load about:blank"});
  EXPECT_EQ(view.use_count(), 1);
}

TEST(BrowserTabClear, ResetsAllButTheZoom) {
  BrowserTab tab = BrowserTab::for_url("https://a.b", AgentAccess{.refusal = "no",
                                                                  .quiet_until = Instant{},
                                                                  .opened_by_agent = true,
                                                                  .held = true,
                                                                  .lent = true});
  tab.location = "https://a.b/x";
  tab.title = "A";
  tab.zoom = 0.5;
  tab.viewport = Viewport{.kind = Viewport::Kind::Mobile};
  tab.picked = PickedElement{.selector = "#go"};
  tab.notes.push_back(PageNote{.note = "blue", .n = 3});
  tab.note_counter = 3;
  tab.picking = true;
  tab.notes_open = true;
  tab.applied_corner_radius = 6;
  tab.applied_preset_corners = true;
  tab.view = std::make_shared<RecordingWebView>();
  push_tab_event(*tab.events, tab_event::Title{"A"});
  tab.inspect->set_title("A");

  tab.clear();

  EXPECT_EQ(tab.location, "");
  EXPECT_EQ(tab.title, "");
  EXPECT_EQ(tab.url, std::nullopt);
  EXPECT_EQ(tab.access.refusal, "");
  EXPECT_EQ(tab.access.quiet_until, std::nullopt);
  EXPECT_FALSE(tab.access.opened_by_agent || tab.access.held || tab.access.lent);
  EXPECT_EQ(tab.viewport, Viewport{});
  EXPECT_EQ(tab.picked, std::nullopt);
  EXPECT_TRUE(tab.notes.empty());
  EXPECT_EQ(tab.note_counter, 0u);
  EXPECT_FALSE(tab.picking || tab.notes_open);
  EXPECT_EQ(tab.applied_corner_radius, std::nullopt);
  EXPECT_EQ(tab.applied_preset_corners, std::nullopt);
  EXPECT_EQ(tab.view, nullptr);
  EXPECT_TRUE(tab.events->take().empty());
  EXPECT_EQ(tab.inspect->title(), "");
  EXPECT_EQ(tab.zoom, 0.5);
}

TEST(BrowserTabClear, AnswersWaitingCallsAndLoadWaitersAndDropsTheAsk) {
  BrowserTab tab;
  SlotProbe call = SlotProbe::make();
  SlotProbe load = SlotProbe::make();
  SlotProbe ask = SlotProbe::make();
  tab.inspect->register_call(call.slot);
  tab.inspect->wait_for_load(load.slot, 2);
  tab.ask = PermissionAsk{.reason = "look", .waiters = {ask.slot}};
  call.slot.reset();
  load.slot.reset();
  ask.slot.reset();

  tab.clear();

  EXPECT_EQ(call.answer(), R"({"ok":false,"error":"the tab was closed"})");
  EXPECT_EQ(load.answer(), R"({"ok":false,"error":"the tab was closed"})");
  EXPECT_EQ(ask.answer(), "dropped");
  EXPECT_FALSE(tab.ask.has_value());
  EXPECT_FALSE(tab.inspect->is_loading());
}

TEST(BrowserTabLabel, TitleElseHostWithoutItsUserPartElseNewTab) {
  const struct {
    std::string_view title;
    std::string_view location;
    std::string_view label;
  } kCases[] = {
      {" Docs ", "https://x.y", "Docs"},
      {" \t\n", "https://ann:pw@localhost:8080/x?y", "localhost:8080"},
      {"", "https://ann:secret@host/", "host"},
      {"", "https://h?q", "h"},
      {"", "https://h#top", "h"},
      {"", "https://ann@/x", "New tab"},
      {"", "about:blank", "New tab"},
      {"", "", "New tab"},
      {"", "https:///x", "New tab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.location);
    BrowserTab tab;
    tab.title = c.title;
    tab.location = c.location;
    EXPECT_EQ(tab.label(), c.label);
  }
}

TEST(AgentAccess, MayUseItsOwnOrALentTabOutsideAQuietPeriod) {
  const Instant now{std::chrono::seconds(100)};
  EXPECT_FALSE(AgentAccess{}.agent_may_use(now));
  EXPECT_TRUE(AgentAccess{.opened_by_agent = true}.agent_may_use(now));
  EXPECT_TRUE(AgentAccess{.lent = true}.agent_may_use(now));
  EXPECT_FALSE(
      (AgentAccess{.quiet_until = now + std::chrono::seconds(1), .lent = true}).agent_may_use(now));
  EXPECT_TRUE((AgentAccess{.quiet_until = now, .lent = true}).agent_may_use(now));
}

}  // namespace
}  // namespace korvo::gui::browser
