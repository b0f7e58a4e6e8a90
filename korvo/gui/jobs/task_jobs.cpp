#include "korvo/gui/jobs/task_jobs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

#include "korvo_client/folders.h"

namespace korvo::gui::jobs {
namespace {

namespace control = korvo_client::control;

TasksMessage said(std::string text) { return ActionOutcome{false, std::move(text)}; }
TasksMessage refused(std::string text) { return ActionOutcome{true, std::move(text)}; }

control::TaskAction action_of(TaskOp op) {
  switch (op) {
    case TaskOp::Merge:
      return control::TaskAction::Merge;
    case TaskOp::Retry:
      return control::TaskAction::Retry;
    case TaskOp::Release:
      return control::TaskAction::Release;
    case TaskOp::Delete:
      return control::TaskAction::Delete;
    default:
      return control::TaskAction::Done;
  }
}

}  // namespace

std::string_view task_op_word(TaskOp op) {
  switch (op) {
    case TaskOp::Finish:
      return "Run gate & finish";
    case TaskOp::Merge:
      return "Merge";
    case TaskOp::Retry:
      return "Retry";
    case TaskOp::Release:
      return "Release";
    case TaskOp::Delete:
      return "Delete";
    case TaskOp::Start:
      return "Start";
  }
  return "Start";
}

std::string task_event_caption(TaskOp op, std::string_view task) {
  switch (op) {
    case TaskOp::Finish:
      return fmt::format("{} finished", task);
    case TaskOp::Merge:
      return fmt::format("Merged {}", task);
    case TaskOp::Retry:
      return fmt::format("Retrying {}", task);
    case TaskOp::Release:
      return fmt::format("Released {}", task);
    case TaskOp::Delete:
      return fmt::format("Deleted {}", task);
    case TaskOp::Start:
      break;
  }
  return fmt::format("Started {}", task);
}

TasksMessage add_task(ControlTarget target, control::TaskDraft draft, std::string workspace_id) {
  if (!target) return refused(std::string(kNoDaemon));
  auto added = control::add_task(*target, draft, workspace_id);
  if (!added) return refused(fmt::format("Could not add task: {}", added.error().message()));
  if (*added && !(*added)->id.empty()) return said(fmt::format("Added {}", (*added)->id));
  return said("Added task");
}

TasksMessage run_task_op(ControlTarget target, TaskOp op, std::string task,
                         std::string workspace_id, std::optional<std::string> agent) {
  if (!target) return refused(std::string(kNoDaemon));
  auto done =
      op == TaskOp::Start
          ? control::start_task(*target, task,
                                agent ? std::optional<std::string_view>(*agent) : std::nullopt,
                                "worktree", workspace_id)
          : control::task_action(*target, action_of(op), task);
  if (!done) return refused(fmt::format("{} failed: {}", task_op_word(op), done.error().message()));
  return said(task_event_caption(op, task));
}

TasksMessage set_task_deps(ControlTarget target, std::string task, std::vector<std::string> deps) {
  if (!target) return refused("Could not reach the daemon; the arrow stays on this canvas");
  auto done = control::set_task_deps(*target, task, deps);
  if (!done) {
    return refused(
        fmt::format("The daemon did not take the change to {}, so it stays on this canvas: {}",
                    task, done.error().message()));
  }
  if (deps.empty()) return said(fmt::format("{} waits on nothing", task));
  return said(fmt::format("{} waits on {}", task, fmt::join(deps, ", ")));
}

TasksMessage task_rows(ControlTarget target) {
  if (!target) return TaskRows{std::unexpected(std::string("could not reach the machine"))};
  auto rows = control::task_summary(*target);
  if (!rows) return TaskRows{std::unexpected(rows.error().message())};
  return TaskRows{std::move(*rows)};
}

TasksMessage folder_patterns(HostTarget host, std::string path) {
  auto listing = host ? korvo_client::folders::list_remote(*host, path)
                      : korvo_client::folders::list_local(path);
  if (!listing) return FolderPatterns{std::unexpected(listing.error())};
  std::vector<std::string> patterns;
  for (const auto& entry : listing->entries) {
    if (!entry.name.starts_with(".")) patterns.push_back(entry.name + "/**");
  }
  return FolderPatterns{std::move(patterns)};
}

}  // namespace korvo::gui::jobs
