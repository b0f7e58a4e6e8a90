// korvo/gui/tolka_chat/chat_labels.h — the open thread's names as the chat page shows them: its
// title, the label before the other side's lines, the open conversation's activity, and whether
// it is a person's or a channel's thread; and the label before the person's own lines.
//   const ThreadLabel label = tolka_chat::thread_label(snapshot);
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/chat_social.h"

namespace korvo::gui::tolka_chat {

struct ThreadLabel {
  std::string title;
  std::string peer_label;
  std::uint8_t activity = 0;  // the naming record's status (Activity's value); 0 when none
  bool person_or_channel = false;
  friend bool operator==(const ThreadLabel&, const ThreadLabel&) = default;
};

// Nothing open: "New session" by "tolka". An agent conversation: a sub-agent's name, else a
// session's title, else the snapshot's conversation record's name, else "New session", by the
// agent's display name ("tolka" without its row). A person: the contact's name, else the first 8
// characters of the device ID. A channel: "#" and its name ("#channel" when it is gone).
ThreadLabel thread_label(const ChatSocial& snapshot);

// The snapshot's own name, or "you" without one.
std::string own_label(const ChatSocial& snapshot);

}  // namespace korvo::gui::tolka_chat
