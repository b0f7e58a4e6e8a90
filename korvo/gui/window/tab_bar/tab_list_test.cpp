#include "korvo/gui/window/tab_bar/tab_list.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::control::AgentInfo;
using korvo_client::control::Tab;
using testing::AttachFixture;

// Tabs numbered 1, 2, … in the order of `ids`, as a tab list from the daemon gives them.
std::vector<Tab> tabs_named(std::string_view ids) {
  std::vector<Tab> tabs;
  for (char id : ids) {
    Tab tab;
    tab.index = static_cast<std::uint16_t>(tabs.size() + 1);
    tab.tab_id = std::string(1, id);
    tabs.push_back(tab);
  }
  return tabs;
}

// The window's tabs as "id:number" in display order.
std::vector<std::string> shown_tabs(const KorvoView& v) {
  std::vector<std::string> out;
  for (const Tab& tab : v.lists.tabs) out.push_back(fmt::format("{}:{}", tab.tab_id, tab.index));
  return out;
}

// The requests for `method` the fake daemon received, in order.
std::vector<std::string> api_requests(const AttachFixture& f, std::string_view method) {
  return f.log_lines_containing(fmt::format(R"("method":"{}")", method));
}

// A session whose screen shows workspace w2 as the active one; its agents sit on tabs 1..4 of
// w2, and two more on tabs 1 and 3 of w1.
void show_two_workspaces(KorvoView& v) {
  v.screen.emplace();
  korvo_client::ShellWorkspace w1, w2;
  w1.id = "w1";
  w2.id = "w2";
  w2.active = true;
  v.screen->workspaces = {w1, w2};
  v.lists.agents.clear();
  for (std::uint16_t tab = 1; tab <= 4; ++tab) {
    AgentInfo agent;
    agent.pane = fmt::format("%{}", tab);
    agent.tab = tab;
    agent.workspace_id = "w2";
    v.lists.agents.push_back(agent);
  }
  for (std::uint16_t tab : {1, 3}) {
    AgentInfo agent;
    agent.pane = fmt::format("%w1-{}", tab);
    agent.tab = tab;
    agent.workspace_id = "w1";
    v.lists.agents.push_back(agent);
  }
}

TEST(TabList, AMoveRenumbersTheTabsThePendingFocusAndTheActiveWorkspacesAgents) {
  AttachFixture f;
  auto view = f.open_window();
  const struct {
    std::uint16_t from, to;
    std::vector<std::string> shown;        // the strip after the move
    std::array<std::uint16_t, 4> numbers;  // the new numbers of old tabs 1..4
    std::uint16_t focus_before, focus_after;
  } kCases[] = {
      {1, 3, {"b:1", "c:2", "a:3", "d:4"}, {3, 1, 2, 4}, 1, 3},  // the focus follows the tab
      {1, 3, {"b:1", "c:2", "a:3", "d:4"}, {3, 1, 2, 4}, 2, 1},  // one between shifts down
      {1, 3, {"b:1", "c:2", "a:3", "d:4"}, {3, 1, 2, 4}, 4, 4},
      {4, 2, {"a:1", "d:2", "b:3", "c:4"}, {1, 3, 4, 2}, 4, 2},
      {4, 2, {"a:1", "d:2", "b:3", "c:4"}, {1, 3, 4, 2}, 3, 4},  // one between shifts up
      {4, 2, {"a:1", "d:2", "b:3", "c:4"}, {1, 3, 4, 2}, 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{} to {}, focus on {}", c.from, c.to, c.focus_before));
    view->lists.tabs = tabs_named("abcd");
    view->core.tab_strip = TabStrip{};
    view->core.tab_strip.pending_tab_focus = c.focus_before;
    show_two_workspaces(*view);
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { move_tab(v, cx, c.from, c.to); });
    EXPECT_EQ(shown_tabs(*view), c.shown);
    EXPECT_EQ(view->core.tab_strip.pending_tab_focus, c.focus_after);
    const auto& agents = view->lists.agents;
    ASSERT_EQ(agents.size(), 6u);
    for (std::size_t old = 0; old < 4; ++old) {
      EXPECT_EQ(agents[old].tab, c.numbers[old]) << "the active workspace's agent on " << old + 1;
    }
    EXPECT_EQ(agents[4].tab, 1) << "another workspace's agents keep their tabs";
    EXPECT_EQ(agents[5].tab, 3);
    ASSERT_TRUE(view->core.tab_strip.held_tab_order);
    EXPECT_EQ(view->core.tab_strip.held_tab_order->ids, (std::vector<std::string>{"a", "b", "c", "d"}))
        << "the order before the move is held";
    EXPECT_EQ(view->core.tab_strip.held_tab_order->at, f.shell().clock.now());
  }
}

TEST(TabList, AMoveWithoutAnActiveWorkspaceLeavesTheAgentsAlone) {
  AttachFixture f;
  auto view = f.open_window();
  view->lists.tabs = tabs_named("abcd");
  show_two_workspaces(*view);
  for (auto& w : view->screen->workspaces) w.active = false;
  const auto agents = view->lists.agents;
  view.update([](KorvoView& v, korvo_ui::Context& cx) { move_tab(v, cx, 1, 3); });
  EXPECT_EQ(shown_tabs(*view), (std::vector<std::string>{"b:1", "c:2", "a:3", "d:4"}));
  EXPECT_EQ(view->lists.agents, agents);
}

// Four tabs 100 px wide, 4 px apart; the last one sits 0.3 px off its place in the new layout.
void draw_four_tabs(TabStrip& strip) {
  *strip.tab_positions = {
      {"a", {0, 0, 100}}, {"b", {104, 0, 100}}, {"c", {208, 0, 100}}, {"d", {312.3f, 0, 100}}};
}

// b·e^(−8t)·(cos 9t + (8/9)·sin 9t) at `elapsed` of the 0.34 s slide.
double slid_offset(double b, std::chrono::milliseconds elapsed) {
  const double t = elapsed.count() / 340.0;
  return t >= 1 ? 0 : b * std::exp(-8 * t) * (std::cos(9 * t) + 8.0 / 9 * std::sin(9 * t));
}

TEST(TabList, TheTabsWhosePlaceChangedSlideFromWhereTheyWereDrawn) {
  AttachFixture f;
  auto view = f.open_window();
  view->lists.tabs = tabs_named("abcd");
  draw_four_tabs(view->core.tab_strip);
  const Instant t0 = f.shell().clock.now();
  view.update([](KorvoView& v, korvo_ui::Context& cx) { move_tab(v, cx, 1, 3); });
  const TabStrip& strip = view->core.tab_strip;
  EXPECT_EQ(strip.tab_slide_started, t0);
  // The new order b, c, a, d lays out from x = 0: b at 0, c at 104, a at 208, d at 312.
  const std::map<std::string, float, std::less<>> expected{{"a", -208}, {"b", 104}, {"c", 104}};
  EXPECT_EQ(strip.tab_slide_offsets, expected) << "d moved 0.3 px: no slide";

  const struct {
    std::string_view id;
    std::chrono::milliseconds at;
    double offset;
  } kCases[] = {
      {"a", 0ms, -208},
      {"b", 0ms, 104},
      {"b", 100ms, slid_offset(104, 100ms)},
      {"a", 250ms, slid_offset(-208, 250ms)},
      {"b", 339ms, slid_offset(104, 339ms)},
      {"b", 340ms, 0},
      {"a", 1s, 0},
      {"d", 0ms, 0},
      {"zz", 0ms, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{} at {} ms", c.id, c.at.count()));
    EXPECT_NEAR(tab_slide_offset(strip, c.id, t0 + c.at), c.offset, 1e-3);
  }
}

TEST(TabList, NoSlideUnlessEveryTabWasDrawn) {
  AttachFixture f;
  auto view = f.open_window();
  for (const bool partly : {false, true}) {
    SCOPED_TRACE(partly ? "one tab never drawn" : "no tab drawn");
    view->lists.tabs = tabs_named("abcd");
    view->core.tab_strip = TabStrip{};
    if (partly) {
      draw_four_tabs(view->core.tab_strip);
      view->core.tab_strip.tab_positions->erase("c");
    }
    // A slide still running from an earlier move does not carry over.
    view->core.tab_strip.tab_slide_offsets = {{"a", 40}};
    view->core.tab_strip.tab_slide_started = f.shell().clock.now();
    view.update([](KorvoView& v, korvo_ui::Context& cx) { move_tab(v, cx, 1, 3); });
    EXPECT_EQ(shown_tabs(*view), (std::vector<std::string>{"b:1", "c:2", "a:3", "d:4"}));
    EXPECT_TRUE(view->core.tab_strip.tab_slide_offsets.empty());
    EXPECT_FALSE(view->core.tab_strip.tab_slide_started);
    EXPECT_EQ(tab_slide_offset(view->core.tab_strip, "a", f.shell().clock.now()), 0);
  }
}

TEST(TabList, AHeldOrderHoldsOnlyTheSameTabsInTheSameOrderForThreeWholeSeconds) {
  const Instant t0{std::chrono::hours(2)};
  const HeldTabOrder held{{"a", "b", "c", "d"}, t0};
  const struct {
    const char* name;
    bool holding;
    std::string_view ids;
    std::chrono::milliseconds age;
    bool held;
  } kCases[] = {
      {"the old order at once", true, "abcd", 0ms, true},
      {"3.9 s later: three whole seconds", true, "abcd", 3900ms, true},
      {"at 4 s", true, "abcd", 4000ms, false},
      {"another order", true, "bcad", 1s, false},
      {"a tab fewer", true, "abc", 1s, false},
      {"a tab more", true, "abcde", 1s, false},
      {"other tabs", true, "wxyz", 1s, false},
      {"no move held", false, "abcd", 0ms, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto tabs = tabs_named(c.ids);
    EXPECT_EQ(held_against(c.holding ? std::optional(held) : std::nullopt, tabs, t0 + c.age),
              c.held);
  }
}

TEST(TabList, APendingFocusCountsForLessThanFourWholeSeconds) {
  const Instant t0{std::chrono::hours(2)};
  TabStrip strip;
  strip.pending_tab_focus = 2;
  strip.pending_tab_focus_at = t0;
  const struct {
    const char* name;
    Instant now;
    std::optional<std::uint16_t> shown;
  } kCases[] = {
      {"at once", t0, 2},
      {"3.9 s later", t0 + 3900ms, 2},
      {"4 s later", t0 + 4s, std::nullopt},
      {"a clock that reads earlier than the click", t0 - 10s, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pending_tab_focus(strip, c.now), c.shown);
  }
  EXPECT_EQ(pending_tab_focus(TabStrip{}, t0), std::nullopt);
}

// A window attached to the fake daemon, whose agent feed has brought the scripted tab list.
// The daemon's event stream zooms pane %1 in and out on every subscription, so that the feed
// keeps sending snapshots (with the same tab list) about every half second.
struct FeedWindow {
  explicit FeedWindow(std::string_view ids) : view(start(f, ids)) {
    const std::size_t count = ids.size();
    EXPECT_TRUE(f.tick_until(view, [count](const KorvoView& v) {
      return v.session_attached && v.lists.tabs.size() == count;
    })) << view->status_text;
  }

  // The server, then the window.
  static korvo_ui::Entity<KorvoView> start(AttachFixture& f, std::string_view ids) {
    std::string tabs;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (i > 0) tabs += ",";
      tabs += fmt::format(R"({{"tab":"{}","tab_id":"{}","name":"t{}"}})", i + 1, ids[i], i + 1);
    }
    f.script(fmt::format(
        R"({{"steps": [{{"frame": {{}}}}], "api": {{"replies": {{
          "tab.list": {{"result": {{"tabs": [{}]}}}},
          "session.snapshot": {{"result": {{}}}},
          "agent.list": {{"result": {{"agents": [{{"pane": "%1", "agent": "claude", "tab": "1"}}]}}}},
          "events.subscribe": {{"lines": [
            "{{\"event\":\"pane.zoomed\",\"data\":{{\"pane\":\"%1\",\"enabled\":true}}}}",
            "{{\"event\":\"pane.zoomed\",\"data\":{{\"pane\":\"%1\",\"enabled\":false}}}}"]}}
        }}}}}})",
        tabs));
    f.start_server("default");
    return f.open_window();
  }

  // Ticks until the window has taken a snapshot from its feed.
  bool take_a_snapshot() {
    view->lists.agents.clear();
    return f.tick_until(view, [](const KorvoView& v) { return !v.lists.agents.empty(); });
  }

  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

TEST(TabList, AMoveGoesToTheDaemonOnceAndItsOrderHoldsAgainstTheOldListForThreeSeconds) {
  FeedWindow w("abcd");
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { move_tab(v, cx, 1, 3); });
  const std::vector<std::string> moved{"b:1", "c:2", "a:3", "d:4"};
  ASSERT_EQ(shown_tabs(*w.view), moved);

  // A drop on itself or on a tab the window does not have changes nothing and asks nothing.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    move_tab(v, cx, 2, 2);
    move_tab(v, cx, 1, 9);
    move_tab(v, cx, 9, 1);
  });
  EXPECT_EQ(shown_tabs(*w.view), moved);

  ASSERT_TRUE(w.f.tick_until(
      w.view, [&](const KorvoView&) { return !api_requests(w.f, "tab.move").empty(); }));
  // The daemon still lists the old order: within three seconds that list is stale.
  ASSERT_TRUE(w.take_a_snapshot());
  EXPECT_EQ(shown_tabs(*w.view), moved);
  EXPECT_TRUE(w.view->core.tab_strip.held_tab_order);

  w.f.shell().clock.advance(4s);
  ASSERT_TRUE(w.take_a_snapshot());
  EXPECT_EQ(shown_tabs(*w.view), (std::vector<std::string>{"a:1", "b:2", "c:3", "d:4"}))
      << "after three whole seconds the daemon's order wins";
  EXPECT_FALSE(w.view->core.tab_strip.held_tab_order);

  const auto sent = api_requests(w.f, "tab.move");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find(R"("params":{"tab":"1","to":"3"})"), std::string::npos) << sent[0];
}

TEST(TabList, ADifferentListEndsTheHoldAtOnce) {
  FeedWindow w("abcd");
  // The tabs the window shows are not the ones the daemon lists: its next list is no repeat.
  w.view->lists.tabs = tabs_named("wxyz");
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { move_tab(v, cx, 1, 3); });
  ASSERT_TRUE(w.take_a_snapshot());
  EXPECT_EQ(shown_tabs(*w.view), (std::vector<std::string>{"a:1", "b:2", "c:3", "d:4"}));
  EXPECT_FALSE(w.view->core.tab_strip.held_tab_order);
}

TEST(TabList, FocusingAKnownTabShowsItAtOnceAndAsksTheDaemon) {
  FeedWindow w("ab");
  w.view->pages.get<settings_page::SettingsWindow>().open = true;
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { focus_tab(v, cx, 7); });
  EXPECT_FALSE(w.view->core.tab_strip.pending_tab_focus) << "a tab the window does not have";
  EXPECT_TRUE(w.view->pages.get<settings_page::SettingsWindow>().open) << "nothing closes for it";

  w.f.shell().clock.advance(1s);
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { focus_tab(v, cx, 2); });
  EXPECT_EQ(w.view->core.tab_strip.pending_tab_focus, 2);
  EXPECT_EQ(w.view->core.tab_strip.pending_tab_focus_at, w.f.shell().clock.now());
  EXPECT_FALSE(w.view->pages.get<settings_page::SettingsWindow>().open)
      << "the transient pages close";
  ASSERT_TRUE(w.f.tick_until(
      w.view, [&](const KorvoView&) { return !api_requests(w.f, "tab.focus").empty(); }));
  // Commands go out in order: had tab 7 been asked for, it would have come first.
  const auto sent = api_requests(w.f, "tab.focus");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find(R"("params":{"tab":"2"})"), std::string::npos) << sent[0];
}

TEST(TabList, TheLastTabIsNotClosedAndAnotherIsAskedFor) {
  FeedWindow w("ab");
  const auto both = w.view->lists.tabs;
  w.view->lists.tabs.resize(1);
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { close_tab(v, cx, 1); });
  ASSERT_EQ(w.view->toasts.entries().size(), 1u);
  const Toast& toast = w.view->toasts.entries().front();
  EXPECT_EQ(toast.message, "Can't close the last tab");
  EXPECT_EQ(toast.level, ToastLevel::Info);
  EXPECT_EQ(toast.title, std::nullopt);

  w.view->lists.tabs = both;
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { close_tab(v, cx, 2); });
  ASSERT_TRUE(w.f.tick_until(
      w.view, [&](const KorvoView&) { return !api_requests(w.f, "tab.close").empty(); }));
  // Commands go out in order: a close of the last tab would have come first.
  const auto sent = api_requests(w.f, "tab.close");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find(R"("params":{"tab":"2"})"), std::string::npos) << sent[0];
}

}  // namespace
}  // namespace korvo::gui
