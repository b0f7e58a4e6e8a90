// korvo/gui/jobs/pane_messages.h — the messages of the pane and workspace commands' topic.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/jobs/worktree_key.h"
#include "korvo_client/control_layout.h"

namespace korvo::gui::jobs {

struct PaneOutcome {
  std::optional<std::string> error;
  std::optional<std::string> notice;
  std::optional<std::string> name;  // the affected name (a new alias or workspace name)
};
// A pane command that failed with `text`.
inline PaneOutcome pane_failed(std::string text) { return PaneOutcome{std::move(text), {}, {}}; }
// A workspace menu's worktree lookup: the workspace's worktrees, and the one that holds its path.
struct WorktreeListOutcome {
  WorktreeKey key;
  Outcome<std::vector<korvo_client::control::WorktreeInfo>> worktrees;
  std::optional<std::string> worktree;  // none: the path is in none of them
};
// The daemon would not remove a worktree, and the window has more to do than toast an error:
// - `in_use`: the daemon says something still runs in it; the window shows `notice` ("{label}
//   is still in use") with the reason.
// - `confirm`: the worktree holds uncommitted changes; the window shows `notice` ("{label} has
//   uncommitted changes") and asks whether to delete it anyway, then sends the deletion again,
//   confirmed and discarding, with `path` and `label` as they are here.
struct WorktreeDeleteNotice {
  std::string path;
  std::string label;
  std::string notice;
  std::optional<std::string> in_use;  // the daemon's reason, "it is still in use" when it gave none
  bool confirm = false;
  // Where the window asked from: the endpoint key and the workspace (the window fills them in).
  std::string endpoint{};
  std::string workspace_id{};
};

}  // namespace korvo::gui::jobs
