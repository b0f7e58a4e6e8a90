// korvo/gui/tolka_chat/chat_window_state.h — whether the chat page is open, and whether the
// window's unread badge waits to be reset.
#pragma once

namespace korvo::gui::tolka_chat {

struct ChatWindow {
  bool open = false;
  // A chat notification went out while unfocused: the badge is reset once nothing is unread.
  bool badge_pending = false;
};

}  // namespace korvo::gui::tolka_chat
