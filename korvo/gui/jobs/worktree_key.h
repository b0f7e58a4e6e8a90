// korvo/gui/jobs/worktree_key.h — which workspace a worktree lookup is for: the endpoint key
// ("local" or a machine name) and the daemon's workspace id.
#pragma once

#include <compare>
#include <string>

namespace korvo::gui {

struct WorktreeKey {
  std::string endpoint;
  std::string workspace;
  friend auto operator<=>(const WorktreeKey&, const WorktreeKey&) = default;
};

}  // namespace korvo::gui
