#include "korvo_client/shell_sidebars.h"

#include <cstddef>

namespace korvo_client {

SidebarsConfig without_dock(SidebarsConfig layout, std::string_view name) {
  for (SideConfig* side : {&layout.left, &layout.right}) {
    for (std::size_t i = side->docks.size(); i-- > 0;) {
      if (side->docks[i] != name) continue;
      side->docks.erase(side->docks.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < side->sizes.size())
        side->sizes.erase(side->sizes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return layout;
}

bool same_layout_but_agents(const ShellSidebars& a, const ShellSidebars& b) {
  return a.workspace_paths == b.workspace_paths &&
         without_dock(a.layout, kAgentsDock) == without_dock(b.layout, kAgentsDock);
}

}  // namespace korvo_client
