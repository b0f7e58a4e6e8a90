// korvo/gui/jobs/pane_messages.h — the messages of the pane and workspace commands' topic.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/control_layout.h"

namespace korvo::gui::jobs {

struct PaneOutcome {
  std::optional<std::string> error;
  std::optional<std::string> notice;
  std::optional<std::string> name;  // the affected name (a new alias or workspace name)
};
struct WorktreeListOutcome {
  Outcome<std::vector<korvo_client::control::WorktreeInfo>> worktrees;
  std::string resolved_path;  // the captured path, resolved against the listed worktrees
};

}  // namespace korvo::gui::jobs
