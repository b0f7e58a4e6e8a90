// korvo/gui/tolka_chat/chat_page.h — the chat page's route in the main area: the thread header
// over the main column (the line list, outbox, working and notice rows, the composer), its clicks
// on this window's record and the chat; and its rich text for other pages. The side panes are
// drawn into the frame's slot by their own renders (chat_side_panes.h).
#pragma once

#include <array>
#include <string_view>

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::style {
struct Rgba;
}  // namespace korvo::gui::style

namespace korvo::gui {
class KorvoView;
struct PageLayout;
}  // namespace korvo::gui

namespace korvo::gui::text_input {
class TextInput;
}  // namespace korvo::gui::text_input

namespace korvo::gui::tolka_chat {

// The input takes the window's theme and interface font as they are now.
void follow_look(const KorvoView& view, text_input::TextInput& input);

// A chat text drawn as the chat page's rows draw theirs, through this window's block cache; the
// session page's transcript draws its messages with it.
korvo_ui::Element render_chat_rich_text(KorvoView& view, std::string_view text,
                                        const style::Rgba& color,
                                        const std::array<float, 5>& sizes);

korvo_ui::Element render_chat_page(KorvoView& view, korvo_ui::Window& window,
                                   const PageLayout& layout);

}  // namespace korvo::gui::tolka_chat
