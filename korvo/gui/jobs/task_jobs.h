// korvo/gui/jobs/task_jobs.h — the tasks page's and the orchestration board's jobs: adding a task,
// the task operations, a task's dependencies, and the rows and folder patterns of the target
// dropdown. They block: worker threads only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/topic.h"

namespace korvo::gui::jobs {

// The operations of the tasks page, by the codes the page uses.
enum class TaskOp : std::uint8_t {
  Finish = 0,
  Merge = 1,
  Retry = 2,
  Release = 3,
  Delete = 4,
  Start = 5
};

// "Run gate & finish", "Merge", "Retry", "Release", "Delete", "Start".
std::string_view task_op_word(TaskOp op);
// The success caption: "{} finished", "Merged {}", "Retrying {}", "Released {}", "Deleted {}",
// "Started {}".
std::string task_event_caption(TaskOp op, std::string_view task);

// "Added {id}" (or "Added task" when the daemon names none), "Could not add task: {}".
TasksMessage add_task(ControlTarget target, korvo_client::control::TaskDraft draft,
                      std::string workspace_id);
// Start in a worktree with the optional agent, or the operation's request; the caption, or
// "{word} failed: {}".
TasksMessage run_task_op(ControlTarget target, TaskOp op, std::string task,
                         std::string workspace_id, std::optional<std::string> agent);
// "{task} waits on {a, b}" or "{task} waits on nothing"; a refusal keeps the arrow on the canvas.
TasksMessage set_task_deps(ControlTarget target, std::string task, std::vector<std::string> deps);
// The machine's tasks; "could not reach the machine" without a target.
TasksMessage task_rows(ControlTarget target);
// "{folder}/**" for every folder of `path` whose name does not begin with ".".
TasksMessage folder_patterns(HostTarget host, std::string path);

}  // namespace korvo::gui::jobs
