// korvo/gui/tolka_chat/chat_page_state.h — the chat page's record in the window: the open
// conversation and the contact armed for removal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvo::gui::tolka_chat {

// A conversation of the chat page: a contact's, a channel's, or a daemon agent's (`name` is then
// the daemon's id and `agent` the agent's).
struct ChatThread {
  enum class Kind : std::uint8_t { Contact, Channel, Agent };
  Kind kind = Kind::Contact;
  std::string name;
  std::string agent;
  friend bool operator==(const ChatThread&, const ChatThread&) = default;
};
struct ChatPageState {
  std::optional<ChatThread> thread;          // the open conversation
  std::optional<std::string> armed_contact;  // pressed once for removal: a second press removes
};

}  // namespace korvo::gui::tolka_chat
