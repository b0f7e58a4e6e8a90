// korvo/gui/tolka_chat/chat_side_panes.h — the agent's about and work panes and the contact pane
// in this window: each built from the page's record and the window's snapshot, their clicks on
// this window's record and the chat. None when the pane's agent row or contact is gone.
//   case SidePane::Contact: return render_contact_side(view, window);
#pragma once

#include <optional>

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tolka_chat {

std::optional<korvo_ui::Element> render_about_side(KorvoView& view);
// The work pane reads the clock once.
std::optional<korvo_ui::Element> render_work_side(KorvoView& view);
std::optional<korvo_ui::Element> render_contact_side(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::tolka_chat
