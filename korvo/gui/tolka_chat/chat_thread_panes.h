// korvo/gui/tolka_chat/chat_thread_panes.h — the channel pane and the reply thread pane in the
// main window: their clicks on this window's record and on the chat's channel operations.
//   side = render_channel_side(view);
#pragma once

#include <optional>

#include "korvo_ui/element.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tolka_chat {

struct ChatListInputs;

// The open channel's pane; none while the open thread is no listed channel.
std::optional<korvo_ui::Element> render_channel_side(KorvoView& view);
// The reply thread with `reply_input` in its box; none while its root is not among the lines.
std::optional<korvo_ui::Element> render_reply_side(KorvoView& view, const ChatListInputs& list,
                                                   korvo_ui::Element reply_input);

}  // namespace korvo::gui::tolka_chat
