// korvo_client/shell_sidebars.h — what a window and its daemons compare of a sidebar layout. The
// daemon lists its own "agents" dock in the layout it sends; the window draws the agents itself,
// so a layout that differs from the window's by that dock alone is the same layout.
//   if (!korvo_client::same_layout_but_agents(mine, theirs)) republish();
#pragma once

#include <string_view>

#include "korvo_client/messages.h"

namespace korvo_client {

// The dock the daemon keeps for its agent list.
inline constexpr std::string_view kAgentsDock = "agents";

// `layout` without the dock `name` (and its size at the same place) on either side.
SidebarsConfig without_dock(SidebarsConfig layout, std::string_view name);

// Whether the two layouts and their path flags are equal once the agents dock is left out of
// both; the revisions are not compared.
bool same_layout_but_agents(const ShellSidebars& a, const ShellSidebars& b);

}  // namespace korvo_client
