/*
 * Works out which of a task's dependencies still hold it back and how many levels of known tasks
 * lie beneath it. The first is a plain scan of the task list for each id. The second walks the
 * graph depth first on an explicit stack, reading and filling the caller's memo and set of ids in
 * progress.
 */
#include "korvo/gui/tasks/dependencies.h"

#include <algorithm>
#include <cstddef>

namespace korvo::gui::tasks {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

std::vector<std::string> open_dependencies(std::span<const std::string> deps,
                                           std::span<const Task> tasks) {
  std::vector<std::string> open;
  for (const std::string& dep : deps) {
    const auto task =
        std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.id == dep; });
    // An id given twice in deps is also returned twice.
    if (task != tasks.end() && task->status != TaskStatus::Merged) open.push_back(dep);
  }
  return open;
}

namespace {

// One task whose depth is being computed: where it stands in its dependency list, whether a
// known dependency was met, and the deepest one so far.
struct DepthFrame {
  const Task* task = nullptr;
  // Stays on a dependency while that one is computed and moves on when its frame is popped.
  std::size_t next = 0;
  bool any = false;
  std::uint32_t deepest = 0;
};

}  // namespace

std::uint32_t dependency_depth(std::string_view id, const TasksById& tasks, DepthMemo& memo,
                               std::unordered_set<std::string>& visiting) {
  if (auto known = memo.find(std::string(id)); known != memo.end()) return known->second;
  const auto root = tasks.find(id);
  if (root == tasks.end()) return 0;
  if (visiting.contains(std::string(id))) return 0;

  std::vector<DepthFrame> stack;
  stack.push_back(DepthFrame{.task = root->second});
  visiting.insert(std::string(id));
  std::uint32_t result = 0;
  while (!stack.empty()) {
    DepthFrame& frame = stack.back();
    const auto& deps = frame.task->deps;
    if (frame.next < deps.size()) {
      const std::string& dep = deps[frame.next];
      const auto found = tasks.find(dep);
      if (found == tasks.end()) {
        ++frame.next;
        continue;
      }
      // Set before the cycle check, so a task that depends only on itself gets depth 1: a known
      // dependency was met and it counted 0.
      frame.any = true;
      if (auto known = memo.find(dep); known != memo.end()) {
        frame.deepest = std::max(frame.deepest, known->second);
        ++frame.next;
      } else if (visiting.contains(dep)) {
        ++frame.next;  // inside a cycle: counts 0
      } else {
        visiting.insert(dep);
        stack.push_back(DepthFrame{.task = found->second});  // invalidates `frame`
      }
      continue;
    }
    const std::uint32_t depth = frame.any ? frame.deepest + 1 : 0;
    // `frame` refers into the stack, so everything needed from it is used before pop_back.
    visiting.erase(frame.task->id);
    memo[frame.task->id] = depth;
    stack.pop_back();
    if (stack.empty()) {
      result = depth;
    } else {
      DepthFrame& parent = stack.back();
      parent.deepest = std::max(parent.deepest, depth);
      ++parent.next;
    }
  }
  return result;
}

}  // namespace korvo::gui::tasks
