// korvo/gui/overview/overview_sections.h — the overview's sections in its left column, each a
// panel built from the page's inputs: the pinned and recent workspaces and the recent sessions
// (the agents are overview_agent_section.h, the chat block overview_chat_block.h). Rows carry their
// position in the drawn list in their ids; their commands hold copies of their rows. UI thread, no
// I/O.
//   column.child(render_recent_sessions(in));
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/overview/overview_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::overview {

// One workspace's row: the folder icon on this computer, else the server icon and the machine's
// label as a badge; the workspace's name over its place. A click hands back WorkspaceOpened.
korvo_ui::Element render_overview_workspace_row(const OverviewLook& look,
                                                const OverviewCommandSink& on, std::string id,
                                                const WorkspaceRow& row);

// PINNED WORKSPACES (with its count, or "Nothing pinned") and, when any is left once the pinned
// ones are taken out, RECENT WORKSPACES.
std::vector<korvo_ui::Element> render_workspace_panels(const OverviewInputs& in);

// RECENT SESSIONS: without indexing the offer to open Search and no rows; else the held rows, or
// what an empty list means.
korvo_ui::Element render_recent_sessions(const OverviewInputs& in);

}  // namespace korvo::gui::overview
