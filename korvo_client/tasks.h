// korvo_client/tasks.h — one task of the daemon's task queue as the client reads it from the
// request API ("task.list" rows, the reply to adding a task). The client never writes tasks, so
// this is a reader only, and a lenient one: only the id is required, every other member has a
// default, and status words this client does not know read as Queued.
//   if (auto task = tasks::Task::from_json(row)) show(task->title, task->status);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_client::tasks {

// Where a task stands. The order of the values is part of the type: pages sort by it.
enum class TaskStatus { Running, Claimed, Review, Blocked, Queued, Done, Merging, Merged, Failed };

// The status for a `status` word, compared byte for byte: "running", "claimed", "review",
// "blocked", "done" (also "complete", "completed"), "merging", "merged", "failed"; every other
// word, the empty one and other letter cases included, is Queued.
TaskStatus status_from_wire(std::string_view word);

// Members carry `{}` so that designated initializers may leave any of them out (-Wextra).
struct Task {
  std::string id{};
  std::string title{};
  std::optional<TaskStatus> status{};       // absent when the daemon sent no status text
  std::optional<std::uint32_t> assignee{};  // the agent slot working on it
  std::vector<std::string> deps{};          // ids of the tasks it waits for
  std::vector<std::string> paths{};
  std::optional<std::string> gate{};  // the optional texts are never empty
  std::optional<std::string> prompt{};
  std::vector<std::string> notes{};
  std::vector<std::string> outputs{};
  std::optional<std::string> branch{};
  std::optional<std::string> worktree{};
  std::optional<std::string> mode{};
  std::uint32_t attempt = 1;                  // at least 1
  std::optional<std::uint8_t> context{};      // percent of the agent's context in use, 0-100
  std::optional<std::string> workspace_id{};  // from the `project` object
  std::optional<std::string> root{};          // from the `project` object
  std::uint64_t created = 0;                  // as the daemon sent them, not interpreted here
  std::uint64_t updated = 0;

  // The task in `value`, or nullopt when `value` is not an object or its `id` is not a string
  // (an empty id is accepted). Missing or mistyped members take their defaults; members this
  // client does not know are ignored.
  static std::optional<Task> from_json(const Json& value);

  friend bool operator==(const Task&, const Task&) = default;
};

}  // namespace korvo_client::tasks
