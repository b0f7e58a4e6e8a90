// korvo/gui/jobs/workspace_messages.h — the messages of the workspace start topic: opening a workspace, a worktree, a tab or an
// agent, and the folder picker's listings.
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/folders.h"

namespace korvo::gui::jobs {

struct OpenWorkspaceOutcome {
  std::optional<std::string> error;
};
struct CreateWorktreeOutcome {
  std::optional<std::string> error;
};
struct NewTabOutcome {
  std::optional<std::string> error;
};
struct AgentStartOutcome {
  std::optional<std::string> error;
};
// A folder picker's listing, with the place (none: this computer) and path it was asked for.
struct FolderRows {
  Outcome<korvo_client::folders::FolderListing> rows;
  std::optional<std::string> machine;
  std::string path;
};

}  // namespace korvo::gui::jobs
