// korvo/gui/chat_events.h — what the chat's workers tell the windows beside the chat's state: a
// message arrived, a device asks to talk. One process-wide queue under one mutex; the chat's
// threads post, a window's pump takes the whole queue at once.
//   post_chat_event(ChatMessage{"#dev", "dev", "ana", "hi"});
//   for (auto& event : take_chat_events()) show(event);
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvo::gui {

struct ChatMessage {
  std::string conversation_key;        // "#name" for a channel, else the person's key
  std::optional<std::string> channel;  // the channel's name when it came through one
  std::string sender;
  std::string text;
  friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct ChatContactRequest {
  std::string device_id;
  friend bool operator==(const ChatContactRequest&, const ChatContactRequest&) = default;
};

// Anything else the chat reports; the windows do not show it.
struct ChatOtherEvent {
  friend bool operator==(const ChatOtherEvent&, const ChatOtherEvent&) = default;
};

using ChatEvent = std::variant<ChatMessage, ChatContactRequest, ChatOtherEvent>;

// Appends to the queue. Any thread.
void post_chat_event(ChatEvent event);
// The whole queue, in posting order, leaving it empty. Any thread.
std::vector<ChatEvent> take_chat_events();

// The first `count` characters of `text` (whole UTF-8 characters; ill-formed bytes count as one).
std::string first_characters(std::string_view text, std::size_t count);

}  // namespace korvo::gui
