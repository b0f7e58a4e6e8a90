// testing/fake_dasko/live/live_state_test.cpp — the live daemon's saved state: the document it
// writes reads back whole, a broken one is refused with the fault named, and an older one is
// filled in.
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/session_state.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// Fills a session by hand, writes it with write_state, and reads the dumped text back with
// read_state, so the writer and the reader are checked against each other. Hand-written documents
// then go through read_state alone: a broken one must give an exact error text, and one with gaps
// must come back with usable values in them. Each test builds its own state, so none depends on
// another.
TEST(LiveSessionState, SavedDocumentRoundTripsAllButAnAgentsStatus) {
  SessionState s;
  WorkspaceRecord w;
  w.id = s.fresh_id("ws-");
  w.index = 1;
  w.name = "app";
  w.cwd = "/srv/app";
  TabRecord t;
  t.id = s.fresh_id("tab-");
  t.name = "shell";
  t.layout = PaneLayout::single("%3");
  t.layout.split("%3", SplitAxis::Columns, "%4");
  t.focused = "%4";
  w.tabs.push_back(t);
  s.workspaces.push_back(w);
  s.active_workspace = w.id;
  // The ids here have to match those in the tab's layout; this list adds the folder of each pane.
  s.panes = {{"%3", "/srv/app"}, {"%4", "/srv/app/src"}};
  AgentRecord agent;
  agent.pane = "%4";
  agent.kind = "claude";
  agent.argv = {"/bin/agent", "--fast"};
  agent.status = "blocked";
  s.agents.push_back(agent);
  AgentRecord orphan = agent;
  orphan.pane = "%9";  // its pane is in no tab
  s.agents.push_back(orphan);
  TaskRecord& task = s.tasks.emplace_back();
  task.id = "task-5";
  task.deps = {"task-1"};
  AutomationRecord& nightly = s.automations.emplace_back();
  nightly.id = "nightly";
  nightly.runs.push_back(AutomationRun{"r1", "failed", 7, 9, "task-5"});
  NoteRecord& note = s.notes.emplace_back();
  note.id = "note-6";
  note.path = "a.c";
  note.layer = "staged";
  note.start_line = 3;
  s.config = Json{{"mission_budget", 5}};
  s.sidebars.left_width = 40;

  // Going through dump and parse puts the text itself under test, not just the Json value in
  // memory.
  auto back = read_state(Json::parse(write_state(s).dump()));
  ASSERT_TRUE(back) << back.error();
  // An ASSERT, since the lines below index the first agent.
  ASSERT_EQ(back->agents.size(), 1u) << "the agent without a pane is dropped";
  EXPECT_EQ(back->agents[0].argv, agent.argv);
  EXPECT_EQ(back->agents[0].status, "working") << "a restarted agent starts at work";
  // The original is brought to what a read should give: the orphan, pushed last, goes, and
  // "blocked" becomes "working". Comparing the two documents then covers the tasks, notes, config
  // and sidebars without a check for each.
  s.agents.pop_back();
  s.agents[0].status = "working";
  EXPECT_EQ(write_state(*back), write_state(s));
  EXPECT_EQ(back->workspaces[0].tabs[0].layout, t.layout);
  EXPECT_EQ(back->automations[0].runs[0].task_id, "task-5");
}

TEST(LiveSessionState, RefusesBrokenDocumentsNamingTheFault) {
  const struct {
    const char* json;
    const char* error;
  } kCases[] = {
      {R"([])", "state: not a JSON object"},
      {R"({"workspaces": 3})", R"(state: member "workspaces" is not a list)"},
      {R"({"workspaces": [{"id": 7}]})", R"(state: member "id" has the wrong type)"},
      {R"({"workspaces": [{"id": "w", "tabs": [{"id": "t"}]}]})",
       "state: tab t has no readable layout"},
      {R"({"workspaces": [{"id": "w", "tabs": [{"id": "t", "layout": {"pane": "%1"}},
                                               {"id": "u", "layout": {"pane": "%1"}}]}]})",
       "state: pane %1 is in two places"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    auto state = read_state(Json::parse(c.json));
    // Has to stop the test here, because error() may only be called on a result that holds no
    // value.
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error(), c.error);
  }
}

TEST(LiveSessionState, ReadingFillsWhatAnOlderDocumentLacks) {
  auto state = read_state(Json::parse(
      R"({"workspaces": [{"id": "w", "cwd": "/x", "active_tab": 9,
                          "tabs": [{"id": "t", "focused": "%9", "layout": {"pane": "%1"}}]}]})"));
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->active_workspace, "w");
  // The document asks for tab 9 but has one tab, so the first is taken; likewise the focus on %9,
  // which is in no layout, falls to %1.
  EXPECT_EQ(state->workspaces[0].active_tab, 0u);
  EXPECT_EQ(state->workspaces[0].tabs[0].focused, "%1");
  ASSERT_EQ(state->panes.size(), 1u);
  // The document has no list of panes, so %1 gets an entry with its workspace's folder.
  EXPECT_EQ(state->panes[0].cwd, "/x");
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
