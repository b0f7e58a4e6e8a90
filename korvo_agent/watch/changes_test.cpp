// Tests of what events become: topics by event name, the last sequence, the pane cap, lines
// that are ignored, and windows that close 300 ms after their first event.
#include "korvo_agent/watch/changes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "korvo_agent/watch/watch_test_support.h"
#include "korvo_client/json.h"

namespace korvo_agent::watch {
namespace {

using namespace std::chrono_literals;
using testing_support::output_ready;

const TimePoint kStart = std::chrono::steady_clock::now();

std::string event(std::string_view name) { return Json{{"event", name}}.dump() + "\n"; }

std::string event(std::string_view name, const Json& sequence) {
  return Json{{"event", name}, {"sequence", sequence}}.dump() + "\n";
}

// The change line after `lines`, all taken at the start; "" when there is none.
std::string change_after(const std::vector<std::string>& lines) {
  Changes changes;
  for (const auto& line : lines) changes.take_line(line, kStart);
  const auto due = changes.take_due(kStart + kChangeWindow);
  return due ? due->dump() : "";
}

TEST(Changes, EventNamesGiveTheirTopicsAndSequencesOnlyGrow) {
  const std::string kResync = R"({"event":"changed","topics":["agents","mission","tasks",)"
                              R"("workspaces"],"seq":0})";
  const struct {
    std::vector<std::string> lines;
    std::string change;
  } kCases[] = {
      {{event("tab.created")}, R"({"event":"changed","topics":["workspaces"],"seq":0})"},
      {{event("tab")}, R"({"event":"changed","topics":["workspaces"],"seq":0})"},
      {{event("workspace.renamed")}, R"({"event":"changed","topics":["workspaces"],"seq":0})"},
      {{event("pane.closed")}, R"({"event":"changed","topics":["agents","mission"],"seq":0})"},
      {{event("agent.started")}, R"({"event":"changed","topics":["agents","mission"],"seq":0})"},
      {{event("task.created")}, R"({"event":"changed","topics":["mission","tasks"],"seq":0})"},
      {{event("terminal.output_ready")}, R"({"event":"changed","topics":["output"],"seq":0})"},
      {{event("terminal.output_ready.x")}, ""},
      {{event("terminal.output")}, ""},
      {{event("tabs.x")}, ""},
      {{event("Tab.x")}, ""},
      {{event("Tasks")}, ""},
      {{event("x")}, ""},
      {{event("")}, ""},
      {{event("resync_required")}, kResync},
      {{event("agent.resync_required")}, kResync},
      {{event("terminal.output_ready.resync_required")}, kResync},
      {{event("esync_required")}, ""},
      // Two agent events and a task event: each topic once, in byte order.
      {{event("agent.started"), event("agent.exited"), event("task.done")},
       R"({"event":"changed","topics":["agents","mission","tasks"],"seq":0})"},
      {{event("agent.a", 7), event("agent.b", 5), event("agent.c", 9)},
       R"({"event":"changed","topics":["agents","mission"],"seq":9})"},
      {{event("agent.a", 4), event("agent.b", -1), event("agent.c", 1.5)},
       R"({"event":"changed","topics":["agents","mission"],"seq":4})"},
      {{event("agent.a", "8"), event("agent.b", 2.0)},
       R"({"event":"changed","topics":["agents","mission"],"seq":0})"},
      // An event without topics writes nothing but raises the sequence all the same.
      {{event("x", 12)}, ""},
      {{event("Tasks.x", 12), event("tab.y", 3)},
       R"({"event":"changed","topics":["workspaces"],"seq":12})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(change_after(c.lines), c.change);
  }
}

TEST(Changes, LinesWithoutAStringEventAreIgnored) {
  Changes changes;
  for (const std::string& line :
       {std::string("not json\n"), std::string("[1]\n"), std::string("\n"),
        std::string(R"({"event":5,"sequence":9})"), std::string(R"({"name":"agent.x"})"),
        std::string(100'000, '[') + std::string(100'000, ']'),
        std::string(R"({"event":"agent.x","sequence":9)")}) {
    changes.take_line(line, kStart);
  }
  EXPECT_EQ(changes.window_deadline(), std::nullopt);
  EXPECT_EQ(changes.last_sequence(), 0u);
}

TEST(Changes, AWindowClosesThreeHundredMsAfterItsFirstEventAndIsNeverExtended) {
  Changes changes;
  changes.take_line(event("agent.started", 41), kStart);
  ASSERT_EQ(changes.window_deadline(), kStart + 300ms);

  // 200 ms on, a task and the output of 40 panes join the open window.
  std::set<std::string> first_panes;
  changes.take_line(event("task.created"), kStart + 200ms);
  for (int i = 0; i < 40; ++i) {
    const std::string pane = "%" + std::to_string(i);
    if (first_panes.size() < kMaxPanes) first_panes.insert(pane);
    changes.take_line(output_ready(pane), kStart + 200ms);
    changes.take_line(output_ready(pane), kStart + 250ms);
  }
  // Pane ids that are not text, and a pane after the cap, add no id.
  changes.take_line(R"({"event":"terminal.output_ready","data":{"pane_id":7}})", kStart + 250ms);
  changes.take_line(R"({"event":"terminal.output_ready","data":"%1"})", kStart + 250ms);
  EXPECT_EQ(changes.window_deadline(), kStart + 300ms);
  EXPECT_EQ(changes.take_due(kStart + 299ms), std::nullopt);

  const auto line = changes.take_due(kStart + 300ms);
  ASSERT_TRUE(line);
  Json panes = Json::array();
  for (const auto& pane : first_panes) panes.push_back(pane);  // byte order: "%1", "%10", …
  ASSERT_EQ(panes.size(), 32u);
  EXPECT_EQ(line->dump(),
            R"({"event":"changed","topics":["agents","mission","output","tasks"],"seq":41,)"
            R"("panes":)" +
                panes.dump() + "}");
  EXPECT_EQ(changes.window_deadline(), std::nullopt);
  EXPECT_EQ(changes.take_due(kStart + 1s), std::nullopt);

  // A later event opens a new window of its own, with what came since.
  changes.take_line(event("tab.moved"), kStart + 400ms);
  EXPECT_EQ(changes.window_deadline(), kStart + 700ms);
  EXPECT_EQ(changes.take_due(kStart + 699ms), std::nullopt);
  EXPECT_EQ(changes.take_due(kStart + 700ms)->dump(),
            R"({"event":"changed","topics":["workspaces"],"seq":41})");
}

}  // namespace
}  // namespace korvo_agent::watch
