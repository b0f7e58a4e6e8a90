// korvo/gui/tolka_chat/chat_keys.h — Enter and Escape on the chat page, by mode. Renaming: Escape
// leaves it, Enter saves the name of the open contact while it is listed. Otherwise Enter sends
// the active composer's trimmed text (the reply input's, with its quote, while a reply thread is
// open and in thread mode) unless it is blank or a send runs; the input empties only once the
// chat counts the send (the pump step). Escape closes the reply thread, else drops a leftover
// quote, else lets go of the open thread. Every other key is the inputs'.
//   tolka_chat::on_input_event(view, "enter", cx);
#pragma once

#include <string>
#include <string_view>

namespace korvo_ui {
class Context;
struct KeyDownEvent;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tolka_chat {

struct ChatState;

// Leaves rename mode and renames `contact` to the rename input's trimmed text when something is
// left; nothing outside rename mode.
void save_rename(KorvoView& view, ChatState& page, const std::string& contact);

void on_input_event(KorvoView& view, std::string_view key, korvo_ui::Context& cx);

// The page's key handler: the pressed key's name to on_input_event.
void on_chat_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

// The pump's chat page step: a held thread the chat no longer has is let go of; a new count of
// sends empties the input that sent and takes the reply target's quote again; then the list
// follows the snapshot while the page shows, and a reader near the list's top asks the chat for
// the page before its first line. True when something changed.
bool chat_page_step(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::tolka_chat
