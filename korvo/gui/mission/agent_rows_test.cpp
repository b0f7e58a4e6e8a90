/*
 * Checks that row ids stay the same when other rows are dismissed, and that the tiles count only
 * listed rows. The snapshots are built in place and passed through agent_rows, and its result also
 * feeds the count test.
 */
#include "korvo/gui/mission/agent_rows.h"

#include <gtest/gtest.h>

namespace korvo::gui::mission {
namespace {

using korvo_client::mission::MissionRow;
using korvo_client::mission::MissionUsage;

std::vector<std::string> ids_of(const std::vector<ListedRow>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.id);
  return ids;
}

// The pane row between the two claude sessions takes no number, and another agent or workspace
// starts again at 0.
TEST(AgentRows, ResumableSessionsOfOneAgentAndWorkspaceAreNumberedInSnapshotOrder) {
  const std::vector<MissionRow> rows = {
      {.agent = "claude", .workspace_id = "w1"},
      {.agent = "claude", .pane = "%3", .workspace_id = "w1"},
      {.agent = "codex", .workspace_id = "w1"},
      {.agent = "claude", .workspace_id = "w1"},
      {.agent = "claude", .workspace_id = "w2"},
  };
  EXPECT_EQ(ids_of(agent_rows(rows, {})),
            (std::vector<std::string>{"resume:claude:w1:0", "pane:%3", "resume:codex:w1:0",
                                      "resume:claude:w1:1", "resume:claude:w2:0"}));
}

TEST(AgentRows, DismissingTheFirstSessionKeepsTheSecondsId) {
  const std::vector<MissionRow> rows = {{.agent = "claude", .workspace_id = "w1"},
                                        {.agent = "claude", .workspace_id = "w1"}};
  const auto listed = agent_rows(rows, {"resume:claude:w1:0"});
  ASSERT_EQ(ids_of(listed), std::vector<std::string>{"resume:claude:w1:1"});
  // Compares addresses: the listed row must point into the snapshot itself, not at a copy.
  EXPECT_EQ(listed[0].row, &rows[1]);
  EXPECT_TRUE(agent_rows({}, {}).empty());
}

TEST(AgentCounts, CountLiveStatesAndEveryKnownCost) {
  const std::vector<MissionRow> rows = {
      {.agent = "a", .state = "working", .pane = "1", .usage = MissionUsage{.cost_usd = 1.5}},
      {.agent = "b", .state = "blocked", .pane = "2", .usage = MissionUsage{}},
      {.agent = "c", .state = "working", .usage = MissionUsage{.cost_usd = 0.25}},
      {.agent = "d", .state = "blocked"},
      {.agent = "e", .state = "done", .pane = "3", .usage = MissionUsage{.cost_usd = 2}},
  };
  // Dismissing pane 3 removes row e and its cost of 2. Rows c and d have no pane, so their states
  // add nothing to working or blocked, yet c's cost still counts: 1.5 + 0.25 = 1.75.
  EXPECT_EQ(agent_counts(agent_rows(rows, {"pane:3"})),
            (AgentCounts{
                .total = 4, .live = 2, .resumable = 2, .working = 1, .blocked = 1, .spend = 1.75}));
  EXPECT_EQ(agent_counts({}), AgentCounts{});
}

}  // namespace
}  // namespace korvo::gui::mission
