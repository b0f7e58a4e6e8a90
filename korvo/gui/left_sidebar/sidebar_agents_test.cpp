// The left sidebar's agents: the most urgent first, the empty states, and a picked agent on
// another machine.
#include "korvo/gui/left_sidebar/sidebar_sections.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/left_sidebar/sidebar_test_support.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::control::AgentInfo;
using testing::ShellFixture;
using testing::sidebar_agent;
using testing::SidebarWindow;

// The five agents arrive in a single update, so the first expectation rests on status: blocked,
// done, working, idle, and "waiting" at the end.
TEST(SidebarAgents, MostUrgentFirstThenTheLatestChange) {
  ShellFixture f;
  SidebarWindow s(f);
  s.agents({sidebar_agent("%1", "working"), sidebar_agent("%2", "blocked"), sidebar_agent("%3", "idle"),
            sidebar_agent("%4", "done"), sidebar_agent("%5", "waiting")});
  EXPECT_EQ(s.top_down({"korvo-agent-local-%1", "korvo-agent-local-%2", "korvo-agent-local-%3",
                        "korvo-agent-local-%4", "korvo-agent-local-%5"}),
            (std::vector<std::string>{"korvo-agent-local-%2", "korvo-agent-local-%4",
                                      "korvo-agent-local-%1", "korvo-agent-local-%3",
                                      "korvo-agent-local-%5"}));
  // %6 starts working later than %1: the more recent change comes first.
  f.clock.advance(2s);
  s.agents({sidebar_agent("%1", "working"), sidebar_agent("%6", "working")});
  EXPECT_EQ(s.top_down({"korvo-agent-local-%1", "korvo-agent-local-%6"}),
            (std::vector<std::string>{"korvo-agent-local-%6", "korvo-agent-local-%1"}));
}

TEST(SidebarAgents, EmptyStatesSayWhyTheListIsEmpty) {
  ShellFixture f;
  SidebarWindow s(f);
  // Each placeholder row uses two ids, a block and a bar. Two rows end at -3, so -4 must be
  // missing; the three workspace rows end at -5.
  EXPECT_TRUE(s.w.window.bounds("korvo-agents-skeleton-3")) << "two bars before the first list";
  EXPECT_FALSE(s.w.window.bounds("korvo-agents-skeleton-4"));
  EXPECT_TRUE(s.w.window.bounds("korvo-workspaces-skeleton-5")) << "three bars";

  // In each case `shown` lists the rows that must be drawn, and `empty` is the exact notice, or
  // nullopt when no notice may be drawn at all.
  const struct {
    const char* name;
    std::vector<AgentInfo> agents;
    std::optional<std::string> filter;
    std::vector<std::string> shown;
    std::optional<std::string> empty;
  } kCases[] = {
      {"filter keeps its status only",
       {sidebar_agent("%1", "idle"), sidebar_agent("%2", "working"), sidebar_agent("%3", "idle")},
       "idle",
       {"korvo-agent-local-%1", "korvo-agent-local-%3"},
       std::nullopt},
      {"a filter that matches nothing", {sidebar_agent("%2", "working")}, "idle", {}, "No matching agents"},
      {"no agents at all", {}, std::nullopt, {}, "No agents"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set before the agents are delivered: nothing else in the loop asks for a redraw, so the new
    // filter reaches the screen with the list update.
    s.w.view->sidebar.agents_status_filter = c.filter;
    s.agents(c.agents);
    for (const auto& id : c.shown) EXPECT_TRUE(s.w.window.bounds(id)) << id;
    // %2 is working wherever it occurs, so an "idle" filter must hide it. Without a filter the
    // condition is false by itself and checks nothing.
    EXPECT_FALSE(s.w.window.bounds("korvo-agent-local-%2") && c.filter);
    EXPECT_EQ(s.w.window.text("korvo-agents-empty"), c.empty);
    // Once a list has arrived, even an empty one, the placeholders must give way to rows or a
    // notice.
    EXPECT_FALSE(s.w.window.bounds("korvo-agents-skeleton-0"));
  }

  s.workspaces({});
  EXPECT_EQ(s.w.window.text("korvo-workspaces-empty"), "No workspaces yet");
  EXPECT_FALSE(s.w.window.bounds("korvo-workspaces-skeleton-0"));
}

TEST(SidebarAgents, APickedAgentOnAnotherMachineStaysHighlightedForFourSeconds) {
  ShellFixture f;
  SidebarWindow s(f);
  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  s.w.view->machines.push_back(m1);
  ParkedSession parked;
  parked.lists.agents = {sidebar_agent("%7", "working")};
  // Marks the parked list as delivered, so m1 counts as an endpoint with agents and not as one
  // still loading.
  parked.lists.agents_received = true;
  s.w.view->links->park("m1", std::move(parked));
  s.agents({sidebar_agent("%1", "working", true)});
  // The rest of the test is meaningless if the remote row is not listed, hence an assertion that
  // stops here.
  ASSERT_TRUE(s.w.window.bounds("korvo-agent-m1-%7"));

  const SidebarAgentEntry local{std::nullopt, sidebar_agent("%1", "working", true)};
  const SidebarAgentEntry remote{"m1", sidebar_agent("%7", "working")};
  EXPECT_TRUE(left_sidebar::agent_entry_highlighted(*s.w.view, local))
      << "the daemon's focus on the shown one";
  EXPECT_FALSE(left_sidebar::agent_entry_highlighted(*s.w.view, remote));

  // Sets the request directly instead of pressing the row. No session switch happens, so the local
  // endpoint stays current and only the request can light up the remote row.
  s.w.view->focus_request = FocusRequest{"m1", "%7", f.clock.now()};
  s.w.redraw();
  EXPECT_TRUE(left_sidebar::agent_entry_highlighted(*s.w.view, remote));
  EXPECT_FALSE(left_sidebar::agent_entry_highlighted(*s.w.view, local));
  EXPECT_TRUE(left_sidebar::sidebar_has_highlighted_agent(*s.w.view));
  // The highlight compares against the window's frame time, so each clock step needs a redraw.
  // 3999 ms truncates to 3 whole seconds, still below 4; the next millisecond makes it 4.
  f.clock.advance(3999ms);
  s.w.redraw();
  EXPECT_TRUE(left_sidebar::agent_entry_highlighted(*s.w.view, remote));
  f.clock.advance(1ms);
  s.w.redraw();
  EXPECT_FALSE(left_sidebar::agent_entry_highlighted(*s.w.view, remote))
      << "from 4 s on the daemon decides";
  // Nobody cleared the request: its age alone hands the highlight back to the daemon's focus.
  EXPECT_TRUE(left_sidebar::agent_entry_highlighted(*s.w.view, local));

  // No redraw is needed here, because the function reads the flag straight from the view.
  s.w.view->sidebar.agents_collapsed = true;
  EXPECT_FALSE(left_sidebar::sidebar_has_highlighted_agent(*s.w.view))
      << "a folded list highlights nothing";
}

}  // namespace
}  // namespace korvo::gui
