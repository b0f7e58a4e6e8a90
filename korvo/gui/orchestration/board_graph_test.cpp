/*
 * Checks the three graph functions on small hand-made inputs, without a window or daemon. The
 * board_edges test compares the whole list, so order and flags count as well as membership. The
 * other tests build their edges directly and so don't depend on board_edges being right.
 */
#include "korvo/gui/orchestration/board_graph.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

TEST(BoardEdges, DependenciesFirstThenLinksEachPairOnceAndOnlyBetweenListedTasks) {
  // B names A twice and one unlisted id, so its three deps must shrink to a single edge. A is
  // Merged and C's dependency B is not, which gives one satisfied and one unsatisfied edge.
  const std::vector<Task> tasks = {
      Task{.id = "A", .status = TaskStatus::Merged},
      Task{.id = "B", .deps = {"A", "A", "missing"}},
      Task{.id = "C", .status = TaskStatus::Done, .deps = {"B"}},
  };
  // Here A to B repeats a dependency, "nowhere" is no task and C to A comes twice, so one manual
  // edge is left.
  const std::vector<Link> links = {{"A", "B"}, {"C", "A"}, {"A", "nowhere"}, {"C", "A"}};
  EXPECT_EQ(board_edges(tasks, links),
            (std::vector<BoardEdge>{
                {.from = "A", .to = "B", .satisfied = true, .manual = false},
                {.from = "B", .to = "C", .satisfied = false, .manual = false},
                {.from = "C", .to = "A", .satisfied = false, .manual = true},
            }));
}

// Leaves `satisfied` and `manual` at false, since the functions tested with it look at the two
// ends only.
std::vector<BoardEdge> chain(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  std::vector<BoardEdge> edges;
  for (auto [from, to] : pairs) edges.push_back(BoardEdge{.from = from, .to = to});
  return edges;
}

TEST(LinkReaches, FollowsEdgesForwardOnly) {
  const auto edges = chain({{"a", "b"}, {"b", "c"}, {"x", "y"}, {"y", "x"}});
  const struct {
    const char* goal;
    const char* start;
    // The x and y pair forms a loop apart from a, b and c, so the goal "a" from "x" must end with
    // false instead of circling.
    bool reaches;
  } kCases[] = {{"c", "a", true},  {"a", "c", false}, {"q", "q", true},
                {"a", "x", false}, {"x", "y", true},  {"b", "nowhere", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{} from {}", c.goal, c.start));
    EXPECT_EQ(link_reaches(edges, c.goal, c.start), c.reaches);
  }
  EXPECT_TRUE(link_reaches({}, "a", "a"));
}

TEST(LinkReaches, EndsOnAThousandTaskCycle) {
  std::vector<std::string> ids;
  for (int i = 0; i < 1000; ++i) ids.push_back(fmt::format("t{}", i));
  std::vector<BoardEdge> edges;
  // The modulo closes the ring: the last edge runs from t999 back to t0.
  for (int i = 0; i < 1000; ++i) edges.push_back({.from = ids[i], .to = ids[(i + 1) % 1000]});
  // A goal outside the ring forces a walk through all 1000 ids before the answer is false.
  EXPECT_FALSE(link_reaches(edges, "outside", "t0"));
  EXPECT_TRUE(link_reaches(edges, "t999", "t0"));
}

TEST(EdgesTouching, KeepsListOrder) {
  const auto edges = chain({{"a", "b"}, {"c", "d"}, {"b", "c"}, {"b", "b"}});
  // The edge from b to b matches at both ends yet must appear once.
  EXPECT_EQ(edges_touching(edges, "b"), chain({{"a", "b"}, {"b", "c"}, {"b", "b"}}));
  EXPECT_TRUE(edges_touching(edges, "z").empty());
}

}  // namespace
}  // namespace korvo::gui::orchestration
