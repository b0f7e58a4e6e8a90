// korvo/gui/tolka_chat/chat_row_actions.h — what the page's clicks do to the chat page's record:
// open a line's reply thread, start a reply, open or close a tool call or a side pane. The window
// wraps them in the RowActions its rows carry and redraws after each.
//   if (open_replies(page, line_id)) cx.notify();
#pragma once

#include <cstdint>
#include <string_view>

#include "korvo_client/tolka/transcript.h"

namespace korvo::gui::tolka_chat {

struct ChatState;

// The reply thread of `line_id` opens: its root as the target (the root of the line when the line
// is itself a reply), thread mode on, `quote` as the reply quote (kept as given).
void start_reply(ChatState& state, std::uint64_t line_id, korvo_client::tolka::Quote quote);

// The replies link: start_reply with the line's quote (quote_line); false, and nothing changes,
// when the line is not in the snapshot.
bool open_replies(ChatState& state, std::uint64_t line_id);

// The header's chips: the work pane, or the info pane, opens or closes; the other pane closes and
// so does an open reply thread.
void toggle_work_pane(ChatState& state);
void toggle_info_pane(ChatState& state);

// Opens or closes tool call `call_id`; the list measures again the row that shows its item.
void toggle_call(ChatState& state, std::string_view call_id);

}  // namespace korvo::gui::tolka_chat
