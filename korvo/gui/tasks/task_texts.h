// korvo/gui/tasks/task_texts.h — the short texts of a task's row and detail: the dependency and
// path pills, its age, and the workspace it belongs to.
//   row.child(pill(tasks::deps_pill_text(task.deps)));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "korvo_client/messages.h"
#include "korvo_client/tasks.h"

namespace korvo::gui::tasks {

// "after t1", or "after t1 +2" for three dependencies; empty for none.
std::string deps_pill_text(std::span<const std::string> deps);
// "src/**", or "src/** +2" for three paths; empty for none.
std::string paths_pill_text(std::span<const std::string> paths);

// The row's age of `updated` at `now` (seconds since the epoch): "now", "5m", "3h", "2d", "1w";
// an update later than now counts as now.
std::string row_age_text(std::uint64_t now, std::uint64_t updated);
// The detail's "Updated": "just now" under a minute, else "5m ago" and so on.
std::string updated_text(std::uint64_t now, std::uint64_t updated);

// The name of the task's workspace in `workspaces`; else the last folder of its project root
// (trailing slashes dropped); none when neither gives a name.
std::optional<std::string> workspace_label(const korvo_client::tasks::Task& task,
                                           std::span<const korvo_client::ShellWorkspace> workspaces);

}  // namespace korvo::gui::tasks
