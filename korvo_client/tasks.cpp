// korvo_client/tasks.cpp — reading task records from the daemon's replies.
#include "korvo_client/tasks.h"

#include <algorithm>
#include <cmath>

#include "korvo_client/internal/json_read.h"

namespace korvo_client::tasks {
namespace {

namespace json_read = internal::json_read;

// `context` arrives as a fraction of 1; the record keeps whole percent, rounded down.
std::optional<std::uint8_t> context_percent(const Json& task) {
  const Json* v = json_read::member(task, "context");
  if (v == nullptr || !v->is_number()) return std::nullopt;
  double fraction = v->get<double>();
  fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  return static_cast<std::uint8_t>(fraction * 100.0);
}

}  // namespace

TaskStatus status_from_wire(std::string_view word) {
  if (word == "running") return TaskStatus::Running;
  if (word == "claimed") return TaskStatus::Claimed;
  if (word == "review") return TaskStatus::Review;
  if (word == "blocked") return TaskStatus::Blocked;
  if (word == "done" || word == "complete" || word == "completed") return TaskStatus::Done;
  if (word == "merging") return TaskStatus::Merging;
  if (word == "merged") return TaskStatus::Merged;
  if (word == "failed") return TaskStatus::Failed;
  return TaskStatus::Queued;
}

std::optional<Task> Task::from_json(const Json& value) {
  auto id = json_read::optional_text(value, "id");
  if (!id) return std::nullopt;
  Task task;
  task.id = std::move(*id);
  task.title = json_read::text(value, "title");
  if (auto word = json_read::optional_text(value, "status")) task.status = status_from_wire(*word);
  task.assignee = json_read::unsigned_int<std::uint32_t>(value, "assignee");
  task.deps = json_read::strings(value, "deps");
  task.paths = json_read::strings(value, "paths");
  task.gate = json_read::non_empty_text(value, "gate");
  task.prompt = json_read::non_empty_text(value, "prompt");
  task.notes = json_read::strings(value, "notes");
  task.outputs = json_read::strings(value, "outputs");
  task.branch = json_read::non_empty_text(value, "branch");
  task.worktree = json_read::non_empty_text(value, "worktree");
  task.mode = json_read::non_empty_text(value, "mode");
  task.attempt = std::max<std::uint32_t>(
      json_read::unsigned_int<std::uint32_t>(value, "attempt").value_or(1), 1);
  task.context = context_percent(value);
  if (const Json* project = json_read::member(value, "project")) {
    // A `project` of another type gives neither: the readers look inside objects only.
    task.workspace_id = json_read::non_empty_text(*project, "workspace_id");
    task.root = json_read::non_empty_text(*project, "root");
  }
  task.created = json_read::unsigned_int<std::uint64_t>(value, "created").value_or(0);
  task.updated = json_read::unsigned_int<std::uint64_t>(value, "updated").value_or(0);
  return task;
}

}  // namespace korvo_client::tasks
