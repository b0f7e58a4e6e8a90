// korvo/gui/jobs/worktree_jobs.h — the job that deletes a git worktree. It runs twice for one
// deletion when the worktree holds changes: the first request tries a plain removal and, when the
// daemon refuses a dirty worktree, asks the window to confirm; the confirmed request may discard
// the changes and then removes by force. Blocks on git and the daemon: worker threads only.
//   post(channels.panes.tx, delete_worktree(host, target, {.path = "/w/feat", .label = "feat"}));
#pragma once

#include <string>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/pane_messages.h"

namespace korvo::gui::jobs {

// One deletion request from the window.
struct WorktreeDelete {
  std::string path;        // the worktree's folder on the host
  std::string label;       // how reports name it
  bool confirmed = false;  // the person agreed to delete a worktree with changes
  bool discard = false;    // with `confirmed`: throw the changes away first
};

// Deletes the worktree at `request.path` on `host` (null: this computer) through the daemon of
// `target`; without a target reports kNoDaemon and runs nothing.
// - Not confirmed: reads `git status --porcelain` (its failure is the report), then asks the
//   daemon to remove without force. "deleted worktree {label}" on success. A refusal because the
//   worktree is in use returns a WorktreeDeleteNotice with the reason; any other refusal of a
//   worktree with changes one that asks to confirm, and of a clean one the daemon's error.
// - Confirmed: with `discard`, `git reset --hard` then `git clean -ffd` (a failure of either is
//   the report and nothing is removed); then removes by force. "deleted worktree {label}", or the
//   error.
PaneMessage delete_worktree(HostTarget host, ControlTarget target, WorktreeDelete request);

}  // namespace korvo::gui::jobs
