// korvo/gui/tolka_chat/chat_page.h — the chat page's route in the main area: the open thread's
// line list over the composer. The page's frame and side panes are drawn around this later.
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
struct PageLayout;
}  // namespace korvo::gui

namespace korvo::gui::tolka_chat {

korvo_ui::Element render_chat_page(KorvoView& view, korvo_ui::Window& window,
                                   const PageLayout& layout);

}  // namespace korvo::gui::tolka_chat
