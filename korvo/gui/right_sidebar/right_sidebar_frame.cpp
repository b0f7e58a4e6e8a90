#include "korvo/gui/right_sidebar/right_sidebar_frame.h"

#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"

namespace korvo::gui::right_sidebar {

korvo_ui::Element render_right_sidebar(KorvoView& view, korvo_ui::Window&) {
  return korvo_ui::div()
      .id("korvo-right-sidebar")
      .on_mouse_down(korvo_ui::MouseButton::Left, view_click(view.self, &on_right_sidebar_press));
}

}  // namespace korvo::gui::right_sidebar
