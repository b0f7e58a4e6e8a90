// korvo/gui/tolka_chat/chat_thread.h — a conversation of the chat page, as the page and the left
// sidebar's TOLKA section name it.
#pragma once

#include <cstdint>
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

}  // namespace korvo::gui::tolka_chat
