// korvo/gui/chat_social.cpp — the chat snapshot's construction, moves, destruction and comparison,
// compiled once; its copies are in chat_social_copy.cpp.
#include "korvo/gui/chat_social.h"

namespace korvo::gui {

ChatSocial::ChatSocial() = default;
ChatSocial::ChatSocial(ChatSocial&&) noexcept = default;
ChatSocial& ChatSocial::operator=(ChatSocial&&) noexcept = default;
ChatSocial::~ChatSocial() = default;
bool operator==(const ChatSocial&, const ChatSocial&) = default;

}  // namespace korvo::gui
