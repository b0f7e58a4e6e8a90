// korvo/gui/overview/overview_reply_actions.h — what the overview's agent rows and its reply box
// do: a row's click (open the pane, or open and close the box on an idle agent), Send, the
// two-press Stop, and the reply input's Tab, Enter and Escape. The daemon calls run on worker
// threads that answer on the overview topic; without a daemon for the agent's machine the box
// shows "Couldn't reach that machine's daemon." and no thread starts. UI thread.
//   row.on_click(... on_agent_row_click(view, cx, entry, replies_allowed) ...)
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::overview {

struct OverviewAgentEntry;

// Without replies the agent's pane opens; with them, toggle_overview_reply.
void on_agent_row_click(KorvoView& view, korvo_ui::Context& cx, const OverviewAgentEntry& entry,
                        bool replies_allowed);

// Closes the box when it is open on the entry's pane and machine; else opens it there: "Reading…",
// blocked from the status, Stop disarmed, the input emptied and focused, and a lookup started.
void toggle_overview_reply(KorvoView& view, korvo_ui::Context& cx, const OverviewAgentEntry& entry);

// Sends the input's trimmed text to the agent and closes the box; white space alone sends nothing.
void send_overview_reply(KorvoView& view, korvo_ui::Context& cx);

// The first press arms Stop ("Close it?"); the second closes the agent's pane and the box.
void stop_overview_agent(KorvoView& view, korvo_ui::Context& cx);

// The agent's session, focused on its pane (the box's "Open").
void open_reply_target(KorvoView& view, korvo_ui::Context& cx);

// The reply input has the keys: the overview is open, the box has an agent, the input is focused.
bool reply_keys_active(const KorvoView& view);
// Tab: the input lets the keys go.
void leave_reply_input(KorvoView& view);
// Escape: disarms an armed Stop, else closes the box.
void escape_overview_reply(KorvoView& view);

}  // namespace korvo::gui::overview
