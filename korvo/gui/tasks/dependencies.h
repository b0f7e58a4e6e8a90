// korvo/gui/tasks/dependencies.h — what a task still waits for, and how deep it stands in the
// dependency graph (the board's column). Dependencies on ids that name no task of the list are
// ignored by both.
//   auto waiting = tasks::open_dependencies(task.deps, machine_tasks);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "korvo_client/tasks.h"

namespace korvo::gui::tasks {

// The ids of `deps`, in the order given, that name a task of `tasks` whose status is not Merged
// (a Done task is still open).
std::vector<std::string> open_dependencies(std::span<const std::string> deps,
                                           std::span<const korvo_client::tasks::Task> tasks);

using TasksById = std::unordered_map<std::string_view, const korvo_client::tasks::Task*>;
using DepthMemo = std::unordered_map<std::string, std::uint32_t>;

// 0 for a task without known dependencies (or an id that names no task), else 1 + the deepest of
// its known dependencies. A dependency that is being computed (a cycle) counts 0 and is not
// memoised. Depths are stored in `memo`, which the calls for one board share; `visiting` holds
// the ids in progress and is empty again on return. Uses an explicit stack, so a chain as long
// as the daemon makes it needs no deep call stack.
std::uint32_t dependency_depth(std::string_view id, const TasksById& tasks, DepthMemo& memo,
                               std::unordered_set<std::string>& visiting);

}  // namespace korvo::gui::tasks
