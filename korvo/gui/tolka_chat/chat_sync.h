// korvo/gui/tolka_chat/chat_sync.h — keeps the chat page's line list in step with the chat's
// snapshot with the smallest edit: nothing for the same snapshot; older lines prepended above the
// rows on screen without moving them; from the first changed row on, the rows replaced (the rows
// above keep their measured heights); another thread, own name, peer label or name width
// rebuilds the list at its end. Then the reply thread follows new replies under its line.
//   if (tolka_chat::follow_snapshot(page, view.chat_social)) cx.notify();
#pragma once

#include <memory>

#include "korvo/gui/chat_social.h"

namespace korvo::gui::tolka_chat {

struct ChatState;

// Brings `state`'s rows and list up to date with `snapshot`; false when it was the same one.
bool sync_list(ChatState& state, const std::shared_ptr<const ChatSocial>& snapshot);

// sync_list, then the follow step: a changed number of replies under the reply target scrolls
// the reply thread's pane to its end. True when anything changed.
bool follow_snapshot(ChatState& state, const std::shared_ptr<const ChatSocial>& snapshot);

}  // namespace korvo::gui::tolka_chat
