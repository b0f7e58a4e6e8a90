// korvo/gui/tolka_chat/chat_window_state.h — whether the chat page is open.
#pragma once

namespace korvo::gui::tolka_chat {

struct ChatWindow {
  bool open = false;
};

}  // namespace korvo::gui::tolka_chat
