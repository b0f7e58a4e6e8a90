// korvo/gui/tolka_chat/chat_notices.h — the chat's events in a window: a toast for each message
// that is not in the open thread of a focused window, a desktop notification with the unread badge
// while the window is unfocused, a toast for a device that asks to talk; the badge reset once a
// focused window has nothing unread; and an open thread that the chat no longer has is closed.
//   show_chat_events(view, cx);  // the pump's chat step
#pragma once

#include <cstdint>

namespace korvo_ui {
class Context;
}

namespace korvo::gui {
class KorvoView;
struct ChatSocial;
}  // namespace korvo::gui

namespace korvo::gui::tolka_chat {

// The unread counters of every person and channel, capped at the largest 32-bit number.
std::uint32_t chat_unread_total(const ChatSocial* social);

// Takes the process's chat events and shows them; reports a change for each one announced and
// for a thread it closed.
bool show_chat_events(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::tolka_chat
