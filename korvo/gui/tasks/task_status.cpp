/*
 * Maps each status to fixed strings and sorts the closed ones from the open. The views point at
 * string literals, so callers may keep them.
 */
#include "korvo/gui/tasks/task_status.h"

namespace korvo::gui::tasks {

std::string_view status_word(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running:
      return "running";
    case TaskStatus::Claimed:
      return "claimed";
    case TaskStatus::Review:
      return "review";
    case TaskStatus::Blocked:
      return "blocked";
    case TaskStatus::Queued:
      return "queued";
    case TaskStatus::Done:
      return "done";
    case TaskStatus::Merging:
      return "merging";
    case TaskStatus::Merged:
      return "merged";
    case TaskStatus::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumerators; it reads as queued, like a missing status.
  return "queued";
}

std::string_view status_label(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running:
      return "Running";
    case TaskStatus::Claimed:
      return "Claimed";
    case TaskStatus::Review:
      // The one label that is more than its capitalised word.
      return "In review";
    case TaskStatus::Blocked:
      return "Blocked";
    case TaskStatus::Queued:
      return "Queued";
    case TaskStatus::Done:
      return "Done";
    case TaskStatus::Merging:
      return "Merging";
    case TaskStatus::Merged:
      return "Merged";
    case TaskStatus::Failed:
      return "Failed";
  }
  return "Queued";
}

bool is_closed(TaskStatus status) {
  // Merging is still open. A status added later counts as open until it is listed here.
  return status == TaskStatus::Done || status == TaskStatus::Merged ||
         status == TaskStatus::Failed;
}

}  // namespace korvo::gui::tasks
