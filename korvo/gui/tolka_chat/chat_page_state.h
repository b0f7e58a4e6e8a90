// korvo/gui/tolka_chat/chat_page_state.h — the chat page's record in the window: the open
// conversation and the contact armed for removal.
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/tolka_chat/chat_thread.h"

namespace korvo::gui::tolka_chat {

struct ChatPageState {
  std::optional<ChatThread> thread;          // the open conversation
  std::optional<std::string> armed_contact;  // pressed once for removal: a second press removes
};

}  // namespace korvo::gui::tolka_chat
