// testing/fake_dasko/live/live_model_test.cpp — the live daemon's pure parts: the pane layout
// tree, the composed screen a window reads its panes back from, the diffs, and the saved state.
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/compose.h"
#include "testing/fake_dasko/live/frame_diff.h"
#include "testing/fake_dasko/live/pane_layout.h"
#include "testing/fake_dasko/live/session_state.h"
#include "testing/fake_dasko/test_support.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace frame = korvo_protocol::frame;
using korvo_client::Json;

frame::FrameData screen_of(std::uint16_t w, std::uint16_t h, std::vector<std::string> rows,
                           std::optional<frame::Cursor> cursor = std::nullopt) {
  frame::FrameData f;
  f.width = w;
  f.height = h;
  f.cells.resize(std::size_t{w} * h);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) f.cells[r * w + c].symbol = rows[r].substr(c, 1);
  }
  f.cursor = cursor;
  f.cursor_visible = true;
  return f;
}

TEST(LivePaneLayout, SplitsRemovesAndPlacesInReadingOrder) {
  PaneLayout layout = PaneLayout::single("%1");
  ASSERT_TRUE(layout.split("%1", SplitAxis::Columns, "%2"));
  ASSERT_TRUE(layout.split("%2", SplitAxis::Rows, "%3"));
  ASSERT_TRUE(layout.split("%1", SplitAxis::Rows, "%0", /*new_first=*/true));
  EXPECT_FALSE(layout.split("%9", SplitAxis::Rows, "%8"));
  EXPECT_EQ(layout.panes(), (std::vector<std::string>{"%0", "%1", "%2", "%3"}));

  // 81 columns and 20 rows: the first half takes the smaller part of an odd size.
  const auto placed = layout.place(Box{10, 1, 81, 20});
  const std::vector<PlacedPane> expected{{"%0", {10, 1, 40, 10}},
                                         {"%1", {10, 11, 40, 10}},
                                         {"%2", {50, 1, 41, 10}},
                                         {"%3", {50, 11, 41, 10}}};
  EXPECT_EQ(placed, expected);

  ASSERT_TRUE(layout.remove("%2"));
  EXPECT_EQ(layout.place(Box{10, 1, 81, 20})[2], (PlacedPane{"%3", {50, 1, 41, 20}}));
  EXPECT_FALSE(layout.remove("%2"));
  for (const char* pane : {"%3", "%0"}) ASSERT_TRUE(layout.remove(pane));
  EXPECT_FALSE(layout.remove("%1")) << "the last pane stays";
  EXPECT_EQ(layout, PaneLayout::single("%1"));
}

TEST(LivePaneLayout, KeepsBothHalvesShowableWhileTheAreaHasRoomForTwo) {
  PaneLayout layout = PaneLayout::single("%1");
  layout.split("%1", SplitAxis::Columns, "%2");
  // A box needs 3 columns: a border on each side and a cell.
  const struct {
    std::uint16_t width, first;
  } kCases[] = {{20, 10}, {7, 3}, {6, 3}, {5, 2}, {1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    const auto placed = layout.place(Box{0, 1, c.width, 5});
    EXPECT_EQ(placed[0].box.width, c.first);
    EXPECT_EQ(placed[0].box.width + placed[1].box.width, c.width);
  }
}

TEST(LivePaneLayout, SavedFormRoundTripsAndRefusesBrokenTrees) {
  PaneLayout layout = PaneLayout::single("%1");
  layout.split("%1", SplitAxis::Rows, "%2");
  EXPECT_EQ(PaneLayout::from_json(layout.to_json()), layout);
  const char* kBroken[] = {R"([])",
                           R"({"pane": ""})",
                           R"({"pane": 3})",
                           R"({"pane": "%1", "extra": 1})",
                           R"({"split": "diagonal", "first": {"pane": "a"}, "second": {"pane": "b"}})",
                           R"({"split": "rows", "first": {"pane": "a"}})"};
  for (const char* text : kBroken) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(PaneLayout::from_json(Json::parse(text)));
  }
}

TEST(LiveCompose, DrawsEachPaneInItsBoxBesideTheBandWithTheFocusedCursor) {
  const frame::FrameData left = screen_of(4, 2, {"ab", "cd"}, frame::Cursor{1, 1});
  const frame::FrameData right = screen_of(3, 2, {"xyz"}, frame::Cursor{0, 0});
  ScreenPlan plan;
  plan.width = 16;
  plan.height = 6;
  plan.band = 3;
  plan.panes = {{Box{3, 1, 6, 4}, &left, false}, {Box{9, 1, 7, 4}, &right, true}};
  plan.status = "work";
  const frame::FrameData out = compose(plan);
  EXPECT_EQ(row_text(out, 0), "");
  EXPECT_EQ(row_text(out, 1), "   ┌────┐┌─────┐");
  EXPECT_EQ(row_text(out, 2), "   │ab  ││xyz  │");
  EXPECT_EQ(row_text(out, 3), "   │cd  ││     │");
  EXPECT_EQ(row_text(out, 4), "   └────┘└─────┘");
  EXPECT_EQ(row_text(out, 5), "work");
  EXPECT_EQ(out.cursor, (frame::Cursor{10, 2}));
  EXPECT_NE(out.cells[1 * 16 + 9].fg, out.cells[1 * 16 + 3].fg) << "the focused border stands out";
}

TEST(LiveCompose, CutsWideScreensAndHidesACursorOutsideTheBox) {
  const frame::FrameData wide = screen_of(10, 5, {"0123456789"}, frame::Cursor{8, 0});
  ScreenPlan plan;
  plan.width = 6;
  plan.height = 5;
  plan.panes = {{Box{0, 1, 6, 3}, &wide, true}};
  plan.zoomed = true;
  const frame::FrameData out = compose(plan);
  EXPECT_EQ(row_text(out, 2), "│0123│");
  EXPECT_EQ(out.cursor, (frame::Cursor{1, 2}));
  EXPECT_FALSE(out.cursor_visible);
  EXPECT_EQ(std::string_view(out.cells[1 * 6 + 3].symbol), kZoomMarker);
}

TEST(LiveCompose, PaneAreaLeavesTheTopAndStatusRowsAndTheBand) {
  EXPECT_EQ(pane_area(100, 40, 32), (Box{32, 1, 68, 38}));
  EXPECT_EQ(pane_area(34, 40, 32).width, 0);
  EXPECT_EQ(pane_area(100, 4, 0).height, 0);
  EXPECT_EQ(pane_interior(Box{5, 1, 10, 6}), (Box{6, 2, 8, 4}));
  EXPECT_EQ(pane_interior(Box{5, 1, 2, 6}).width, 0);
}

TEST(LiveFrameDiff, GroupsChangedCellsOfOneStyleAcrossRows) {
  frame::FrameData before = screen_of(4, 2, {"abcd", "efgh"});
  frame::FrameData after = before;
  after.cells[3].symbol = "X";  // last cell of row 0 ...
  after.cells[4].symbol = "Y";  // ... and first of row 1: one run
  after.cells[6].symbol = "Z";
  after.cells[6].fg = 5;  // a style of its own
  after.cells[7].symbol = "W";
  const frame::FrameDiff diff = diff_runs(before, after);
  ASSERT_EQ(diff.runs.size(), 3u);
  EXPECT_EQ(diff.runs[0].start, 3u);
  EXPECT_EQ(diff.runs[0].symbols, (std::vector<frame::Symbol>{"X", "Y"}));
  EXPECT_EQ(diff.runs[1].start, 6u);
  EXPECT_EQ(diff.runs[1].fg, 5u);
  EXPECT_EQ(diff.runs[2].start, 7u);
  ASSERT_TRUE(before.apply_diff(diff));
  EXPECT_EQ(before, after) << "the diff brings the old screen up to date";
}

TEST(LiveFrameDiff, ACursorMoveAloneIsAChange) {
  const frame::FrameData before = screen_of(3, 1, {"abc"}, frame::Cursor{0, 0});
  frame::FrameData after = before;
  EXPECT_FALSE(changes_anything(diff_runs(before, after), before));
  after.cursor = frame::Cursor{2, 0};
  EXPECT_TRUE(changes_anything(diff_runs(before, after), before));
}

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

  auto back = read_state(Json::parse(write_state(s).dump()));
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->agents.size(), 1u) << "the agent without a pane is dropped";
  EXPECT_EQ(back->agents[0].argv, agent.argv);
  EXPECT_EQ(back->agents[0].status, "working") << "a restarted agent starts at work";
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
      {R"({"workspaces": [{"id": "w", "tabs": [{"id": "t"}]}]})", "state: tab t has no readable layout"},
      {R"({"workspaces": [{"id": "w", "tabs": [{"id": "t", "layout": {"pane": "%1"}},
                                               {"id": "u", "layout": {"pane": "%1"}}]}]})",
       "state: pane %1 is in two places"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    auto state = read_state(Json::parse(c.json));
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
  EXPECT_EQ(state->workspaces[0].active_tab, 0u);
  EXPECT_EQ(state->workspaces[0].tabs[0].focused, "%1");
  ASSERT_EQ(state->panes.size(), 1u);
  EXPECT_EQ(state->panes[0].cwd, "/x");
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
