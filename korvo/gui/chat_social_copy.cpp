// korvo/gui/chat_social_copy.cpp — the chat snapshot's copies, compiled once: each publisher
// changes a copy of the shared snapshot.
#include "korvo/gui/chat_social.h"

namespace korvo::gui {

ChatSocial::ChatSocial(const ChatSocial&) = default;
// A copy moved in: the members' own copy assignments are not compiled at all.
ChatSocial& ChatSocial::operator=(const ChatSocial& other) { return *this = ChatSocial(other); }

}  // namespace korvo::gui
