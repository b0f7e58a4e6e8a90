/*
 * Checks open_dependencies on a small list, and dependency_depth both against fixed depths and
 * against a recursive twin on twenty generated graphs. The calls for one graph share a memo and a
 * visiting set, so earlier calls influence later ones. The lookup table they read points into the
 * vector of tasks, which has to stay alive and unchanged meanwhile.
 */
#include "korvo/gui/tasks/dependencies.h"

#include <gtest/gtest.h>

namespace korvo::gui::tasks {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

TEST(OpenDependencies, KeepsListedTasksThatAreNotMergedInTheGivenOrder) {
  const std::vector<Task> tasks = {
      Task{.id = "merged", .status = TaskStatus::Merged},
      Task{.id = "done", .status = TaskStatus::Done},
      Task{.id = "none"},
      Task{.id = "failed", .status = TaskStatus::Failed},
  };
  // The order differs from that of `tasks`, so a result in task order would fail the check.
  const std::vector<std::string> deps = {"failed", "merged", "unknown", "none", "done"};
  EXPECT_EQ(open_dependencies(deps, tasks), (std::vector<std::string>{"failed", "none", "done"}));
  EXPECT_TRUE(open_dependencies({}, tasks).empty());
}

// Keys and values both refer into `tasks`; adding to the vector afterwards could leave them
// dangling.
TasksById index_by_id(const std::vector<Task>& tasks) {
  TasksById by_id;
  for (const Task& task : tasks) by_id[task.id] = &task;
  return by_id;
}

TEST(DependencyDepth, CountsKnownLevelsAndStopsInsideCycles) {
  const std::vector<Task> tasks = {
      Task{.id = "A", .deps = {"B"}},
      Task{.id = "B", .deps = {"A"}},
      Task{.id = "C"},
      Task{.id = "D", .deps = {"C", "unknown"}},
      Task{.id = "E", .deps = {"D", "C"}},
      Task{.id = "F", .deps = {"unknown"}},
      Task{.id = "G", .deps = {"G"}},
  };
  const auto by_id = index_by_id(tasks);
  DepthMemo memo;
  std::unordered_set<std::string> visiting;
  // The order matters for the cycle. A is asked first and goes on to B, whose dependency A is in
  // progress and counts 0, so B is 1 and A is 2. Asking B first would swap the two depths.
  const struct {
    const char* id;
    std::uint32_t depth;
  } kCases[] = {{"A", 2}, {"B", 1}, {"C", 0}, {"D", 1},
                {"E", 2}, {"F", 0}, {"G", 1}, {"unknown", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(dependency_depth(c.id, by_id, memo, visiting), c.depth);
    EXPECT_TRUE(visiting.empty());
  }
  EXPECT_FALSE(memo.contains("unknown"));
}

// The recursive definition, kept here as the reference for the explicit stack.
std::uint32_t reference_depth(std::string_view id, const TasksById& tasks, DepthMemo& memo,
                              std::unordered_set<std::string>& visiting) {
  if (auto it = memo.find(std::string(id)); it != memo.end()) return it->second;
  auto task = tasks.find(id);
  if (task == tasks.end() || visiting.contains(std::string(id))) return 0;
  visiting.insert(std::string(id));
  bool any = false;
  std::uint32_t deepest = 0;
  for (const auto& dep : task->second->deps) {
    if (!tasks.contains(dep)) continue;
    any = true;
    deepest = std::max(deepest, reference_depth(dep, tasks, memo, visiting));
  }
  visiting.erase(std::string(id));
  const std::uint32_t depth = any ? deepest + 1 : 0;
  memo[std::string(id)] = depth;
  return depth;
}

TEST(DependencyDepth, AgreesWithTheRecursiveDefinitionOnTangledGraphs) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::vector<Task> tasks;
    unsigned state = seed;
    // Unsigned arithmetic wraps by definition, so a seed gives the same graph on every run. The
    // result is 0 to 11, matching the twelve task ids.
    auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) % 12; };
    for (int i = 0; i < 12; ++i) {
      Task task{.id = std::to_string(i)};
      // Zero to three dependencies, which may repeat or name the task itself.
      for (unsigned k = next() % 4; k > 0; --k) task.deps.push_back(std::to_string(next()));
      tasks.push_back(task);
    }
    const auto by_id = index_by_id(tasks);
    DepthMemo memo, reference_memo;
    std::unordered_set<std::string> visiting, reference_visiting;
    for (const Task& task : tasks) {
      SCOPED_TRACE(seed);
      EXPECT_EQ(dependency_depth(task.id, by_id, memo, visiting),
                reference_depth(task.id, by_id, reference_memo, reference_visiting));
    }
    // Also compares the depths stored along the way, not just the returned ones.
    EXPECT_EQ(memo, reference_memo);
  }
}

}  // namespace
}  // namespace korvo::gui::tasks
