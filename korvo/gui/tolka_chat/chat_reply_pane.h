// korvo/gui/tolka_chat/chat_reply_pane.h — the reply thread beside the line list: the root line
// and its replies, stacked, under "THREAD · {n} REPLY/REPLIES" with its close chip, and the reply
// box, whose press makes the reply input the active one. Tool results whose call a line of the
// thread already shows are left out, and a reply is drawn without the quote of the root above it.
//   if (auto pane = render_reply_pane(page, list_inputs, std::move(input), actions)) ...
#pragma once

#include <functional>
#include <optional>

#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

struct ChatState;

struct ReplyPaneActions {
  std::function<void()> close;  // the close chip
  std::function<void()> press;  // a mouse press in the reply box
};

// The lines the pane lists for the root at `root` of the rows' snapshot, by index: the root, then
// its replies in order, without indices past the lines and without tool results whose call
// another line carries.
std::vector<std::size_t> thread_lines(const ChatState& state, std::size_t root);

// The pane while the reply target is among the rows' lines; none otherwise (the target is kept).
std::optional<korvo_ui::Element> render_reply_pane(const ChatState& state, ChatListInputs in,
                                                   korvo_ui::Element reply_input,
                                                   const ReplyPaneActions& actions);

// The close chip: no target, no thread mode, no quote.
void close_reply_thread(ChatState& state);

}  // namespace korvo::gui::tolka_chat
