// korvo/gui/right_sidebar/right_sidebar_frame.h — the right sidebar in the root: drawn only while
// it is open, opening or closing, sliding in from the window's right edge (the frame is
// right_sidebar_view.h). Each tab's content and footer are the tab's own
// (WindowParts::side_tabs), so the frame names no tool. A left press on it takes the keyboard as
// the sidebar's navigation says (korvo/gui/window/view/right_sidebar_nav.h).
//   if (open) root.child(right_sidebar::render_right_sidebar(view, window));
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::right_sidebar {

korvo_ui::Element render_right_sidebar(KorvoView& view, korvo_ui::Window& window);

// The expand button: the sidebar widens over the whole pane area, or back, on its spring (at
// once in energy mode). Not saved.
void toggle_right_sidebar_expanded(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::right_sidebar
