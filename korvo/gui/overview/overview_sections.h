// korvo/gui/overview/overview_sections.h — the overview's sections in its left column, each a
// panel built from the window's state: the pinned and recent workspaces and the recent sessions
// (the agents are overview_agent_section.h, the chat block overview_chat_block.h). Rows carry their
// position in the drawn list in their ids; their listeners hold copies of their rows. UI thread, no
// I/O.
//   column.child(render_recent_sessions(view, look, now));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvo/gui/overview/overview_panels.h"
#include "korvo/ui_state.h"
#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::overview {

// One workspace's row: the folder icon on this computer, else the server icon and the machine's
// label (its saved label, else its name) as a badge; the workspace's name over its display path.
// A click opens it on its machine.
korvo_ui::Element render_overview_workspace_row(KorvoView& view, const OverviewLook& look,
                                                std::string id,
                                                const settings::SavedWorkspace& workspace);

// PINNED WORKSPACES (with its count, or "Nothing pinned") and, when any is left once the pinned
// ones are taken out, RECENT WORKSPACES: the window's machine's entries only.
std::vector<korvo_ui::Element> render_workspace_panels(KorvoView& view, const OverviewLook& look);

// RECENT SESSIONS at `now_seconds` (wall clock): without indexing the offer to open Search and no
// rows; else the held rows, or what an empty list means.
korvo_ui::Element render_recent_sessions(KorvoView& view, const OverviewLook& look,
                                         std::int64_t now_seconds);

}  // namespace korvo::gui::overview
