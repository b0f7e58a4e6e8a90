/*
 * The queue is a function-local static, built by the first call to post or take, and both hold its
 * mutex while touching the vector.
 */
#include "korvo/gui/chat_events.h"

#include <mutex>
#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui {
namespace {

struct ChatEventQueue {
  std::mutex mu;
  std::vector<ChatEvent> events;  // guarded by mu
};

ChatEventQueue& chat_event_queue() {
  static ChatEventQueue queue;
  return queue;
}

}  // namespace

void post_chat_event(ChatEvent event) {
  auto& queue = chat_event_queue();
  std::lock_guard lock(queue.mu);
  queue.events.push_back(std::move(event));
}

std::vector<ChatEvent> take_chat_events() {
  std::vector<ChatEvent> taken;
  auto& queue = chat_event_queue();
  std::lock_guard lock(queue.mu);
  taken.swap(queue.events);
  return taken;
}

std::string first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count && end < text.size(); ++i) {
    // Steps by whole characters: for "aé!" and count 2, end goes 0, 1, 3, and the result is "aé".
    end += korvo_client::unicode::decode_at(text, end).length;
  }
  return std::string(text.substr(0, end));
}

}  // namespace korvo::gui
