// korvo/gui/window/view/sidebar_state.h — what the left sidebar keeps between frames: which
// sections and machine groups are folded (for the window's life, never saved), the last fold
// clicked (its chevron turns for a moment), the agents section's filters and the scroll offset.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "korvo_ui/handles.h"

namespace korvo::gui {

struct SidebarState {
  using Instant = std::chrono::steady_clock::time_point;

  bool workspaces_collapsed = false;
  bool agents_collapsed = false;
  bool tolka_agents_collapsed = false;
  bool github_collapsed = false;
  // The section header clicked last ("korvo-agents-toggle", …) and when.
  std::optional<std::pair<std::string, Instant>> last_toggled_header;
  std::set<std::string, std::less<>> folded_machines;  // endpoint keys
  std::optional<std::pair<std::string, Instant>> last_toggled_machine;
  // Only agents of this status word are listed ("blocked", "done", "working", "idle").
  std::optional<std::string> agents_status_filter;
  // Only agents of the active workspace are listed.
  bool agents_workspace_only = false;
  korvo_ui::ScrollHandle scroll;
};

}  // namespace korvo::gui
