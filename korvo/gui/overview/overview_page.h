// korvo/gui/overview/overview_page.h — the overview page the Home link opens: one scrolling page of
// the header, the home prompt's composer, the chat block, the workspaces, the agents and the
// recent sessions, with the GitHub column beside them, drawn from the window's state on every
// render. An agent session opened from
// its recent sessions is drawn in its place. UI thread, no I/O.
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::overview {

// The content column's widest.
inline constexpr float kContentWidth = 1080;

korvo_ui::Element render_overview_page(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::overview
