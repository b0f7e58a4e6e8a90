// korvo/gui/jobs/workspace_messages.h — the messages of the workspace start topic: opening a workspace, a worktree, a tab or an
// agent, and the folder picker's listings.
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/folders.h"

namespace korvo::gui::jobs {

// A saved workspace opened on its endpoint: recorded among the recent workspaces once it opened.
struct OpenedOn {
  std::optional<std::string> session{};
  std::string endpoint;  // "local" or a machine name
  std::string path;
  std::string name;  // the saved label; may be empty
};
struct OpenWorkspaceOutcome {
  std::optional<std::string> error;
  std::optional<OpenedOn> on{};  // none: opened where the window is, nothing to record
};
struct CreateWorktreeOutcome {
  std::optional<std::string> error;
};
struct NewTabOutcome {
  std::optional<std::string> error;
};
// The home prompt's agent: where it runs (the endpoint, none for this computer, and its session)
// and "started {agent} as {name}" with the pane it took, or the failing step's text.
struct AgentStartOutcome {
  std::optional<std::string> error;
  std::optional<std::string> success{};
  std::optional<std::string> endpoint{};
  std::optional<std::string> session{};
  std::optional<std::string> pane{};
};
// A folder picker's listing, with the place (none: this computer) and path it was asked for.
struct FolderRows {
  Outcome<korvo_client::folders::FolderListing> rows;
  std::optional<std::string> machine;
  std::string path;
};

}  // namespace korvo::gui::jobs
