// korvo/gui/right_sidebar/right_sidebar_frame.h — the right sidebar in the root: drawn only while
// it is open, opening or closing; a left press on it takes the keyboard as the sidebar's
// navigation says (korvo/gui/window/view/right_sidebar_nav.h).
//   if (open) root.child(right_sidebar::render_right_sidebar(view, window));
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::right_sidebar {

korvo_ui::Element render_right_sidebar(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::right_sidebar
