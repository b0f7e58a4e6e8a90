// korvo/gui/session_view/chat_summary.h — one thread's newest line as the overview lists it and
// as the search for the newest chat line weighs it. A plain record, compared field by field so
// that a window redraws only when a summary changed.
//   const ChatSummary& newest = latest_summary(summaries);
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvo::gui::session_view {

struct ChatSummary {
  enum class Kind : std::uint8_t { Person, Channel, Agent };
  Kind kind = Kind::Person;
  std::string id;            // the person's device ID, the channel's ID or the agent's
  std::string conversation;  // an agent's conversation; empty otherwise
  std::string title;         // the person's name, "#" and the channel's name, or the agent's
  std::string author;        // "you", the agent's name, the sender's name; may be empty
  std::string text;
  std::uint64_t at = 0;  // as the store keeps it: whole seconds since 1970
  friend bool operator==(const ChatSummary&, const ChatSummary&) = default;
};

// The summary with the largest `at`; of several with that time, the last in the list.
// `summaries` is not empty.
const ChatSummary& latest_summary(std::span<const ChatSummary> summaries);

}  // namespace korvo::gui::session_view
