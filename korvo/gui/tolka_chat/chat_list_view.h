// korvo/gui/tolka_chat/chat_list_view.h — the chat page's line list over ChatState's list state:
// one row per ChatRow, for now the head line's name ("Bea:", line_prefix) in the name column and
// its text on one line. The rows are virtual: only those near the viewport are built each frame.
//   page.child(tolka_chat::render_chat_list(state, theme, font_size).flex_1());
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui::style {
struct Theme;
}  // namespace korvo::gui::style

namespace korvo::gui::tolka_chat {

struct ChatState;

korvo_ui::Element render_chat_list(const ChatState& state, const style::Theme& theme,
                                   float font_size);

}  // namespace korvo::gui::tolka_chat
