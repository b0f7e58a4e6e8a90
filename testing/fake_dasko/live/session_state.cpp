// testing/fake_dasko/live/session_state.cpp — the lookups of the session's records. The saved
// document is written in state_write.cpp and read in state_read.cpp.
#include "testing/fake_dasko/live/session_state.h"

#include <fmt/format.h>

#include <algorithm>

namespace korvo_testing::fake_dasko::live {

// Finds records by walking the state's vectors and returns a pointer to the first match, or null.
// The pointers lead into those vectors, so adding or removing records can leave them dangling.
WorkspaceRecord* SessionState::workspace(std::string_view id) {
  auto it = std::ranges::find(workspaces, id, &WorkspaceRecord::id);
  return it == workspaces.end() ? nullptr : &*it;
}

WorkspaceRecord* SessionState::active() { return workspace(active_workspace); }

PaneRecord* SessionState::pane(std::string_view id) {
  auto it = std::ranges::find(panes, id, &PaneRecord::id);
  return it == panes.end() ? nullptr : &*it;
}

AgentRecord* SessionState::agent_in(std::string_view pane) {
  auto it = std::ranges::find(agents, pane, &AgentRecord::pane);
  return it == agents.end() ? nullptr : &*it;
}

std::pair<WorkspaceRecord*, TabRecord*> SessionState::tab_of(std::string_view pane) {
  for (auto& w : workspaces) {
    for (auto& t : w.tabs) {
      if (t.layout.contains(pane)) return {&w, &t};
    }
  }
  return {nullptr, nullptr};
}

// One counter serves all prefixes: with next_id at 7, "ws-" gives "ws-7" and a following "%" gives
// "%8", so a number is not repeated across kinds.
std::string SessionState::fresh_id(std::string_view prefix) {
  return fmt::format("{}{}", prefix, next_id++);
}

}  // namespace korvo_testing::fake_dasko::live
