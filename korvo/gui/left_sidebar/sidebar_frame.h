// korvo/gui/left_sidebar/sidebar_frame.h — the left sidebar in the root: its frame with the quick
// links and the sections (sidebar_sections.h), at the width the window's sidebar columns give.
//   root.child(left_sidebar::render_sidebar(view, window));
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::left_sidebar {

korvo_ui::Element render_sidebar(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::left_sidebar
