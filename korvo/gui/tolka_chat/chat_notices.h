// korvo/gui/tolka_chat/chat_notices.h — the chat's events in a window: what the local peer heard
// (a line, a knock) joins the chat's events, then a toast for each message
// that is not in the open thread of a focused window, a desktop notification with the unread badge
// while the window is unfocused, a toast for a device that asks to talk; the badge reset once a
// focused window has nothing unread.
//   show_chat_events(view, cx);  // the pump's chat step
#pragma once

#include <cstdint>
#include <optional>

#include "korvo/gui/chat_events.h"
#include "korvo_client/tolka/peer/event.h"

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

// The chat event a peer event is shown as: a line is a message in its thread (the sender's
// name, or the first 8 characters of its device ID when the contact was saved without one), a
// knock a request to talk; a mention is no window's business (none).
std::optional<ChatEvent> chat_event_of(const korvo_client::tolka::peer::Event& event);

// Moves what the local peer heard into the chat's events, then takes them and shows them; reports a
// change for each one announced.
bool show_chat_events(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::tolka_chat
