// korvo/gui/jobs/pane_jobs.h — the bodies of the pane, tab and workspace command jobs and of the
// workspace-start jobs. Each makes its daemon calls in order, stops at the first failure and
// returns the one message the window shows; a job that needs the daemon and has no target
// reports "Could not reach the daemon" and calls nothing. They block: worker threads only.
//   post(channels.panes.tx, close_pane(target, "%3", "build"));
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/jobs/workspace_messages.h"

namespace korvo::gui::jobs {

// "closed {label}" with the label the trigger captured, or the error.
PaneMessage close_pane(ControlTarget target, std::string pane, std::string label);
// The focused pane (pane.current), then the command on it; a failure of the first step is the
// command's failure. Only an error is reported.
PaneMessage close_focused_pane(ControlTarget target);
PaneMessage zoom_focused_pane(ControlTarget target);
PaneMessage fork_focused_agent(ControlTarget target);
PaneMessage move_focused_pane(ControlTarget target, korvo_client::control::PaneDestination to);
// The focused pane's agent named `alias`, or its name cleared when `alias` is empty; reports
// the name.
PaneMessage name_focused_agent(ControlTarget target, std::string alias);
// `pane`'s alias set (or cleared when empty): "renamed to {alias}", or the error.
PaneMessage rename_pane_alias(ControlTarget target, std::string pane, std::string alias);
// Reports the new name, or the error.
PaneMessage rename_workspace(ControlTarget target, std::string workspace_id, std::string name);
// "closed {label}", or the error.
PaneMessage close_workspace(ControlTarget target, std::string workspace_id, std::string label);
// "created a new worktree {branch}", or the error.
PaneMessage new_worktree(ControlTarget target, std::uint16_t workspace, std::string branch);
// The workspace's worktrees (number `workspace` of the daemon), and the one holding `path`,
// reported under `key`.
PaneMessage workspace_worktrees(ControlTarget target, WorktreeKey key, std::uint16_t workspace,
                                std::string path);

WorkspaceStartMessage open_workspace(ControlTarget target, std::string path);
WorkspaceStartMessage create_worktree(ControlTarget target, std::string branch);
// A client on the session's own socket asks for a new tab ("tab.new" with empty params).
WorkspaceStartMessage new_local_terminal(korvo_client::ControlClient session_socket);
// The folder's rows (this computer, or the machine over ssh), every row unselected.
WorkspaceStartMessage folder_rows(HostTarget host, std::string path);

}  // namespace korvo::gui::jobs
