#include "korvo/gui/window/header_strip.h"

#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/window_slots.h"

namespace korvo::gui {

bool header_moves_window(const KorvoView& v) { return !v.menu_prompt && !popover_open(v); }

korvo_ui::Element header_strip(const KorvoView& v) {
  using korvo_ui::px;
  return korvo_ui::div()
      .id("korvo-header-drag")
      .absolute()
      .top(px(0))
      .left(px(0))
      .right(px(0))
      .h(px(kHeaderHeight))
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [self = v.self](const korvo_ui::MouseDownEvent& e,
                                     korvo_ui::EventContext& cx) {
                       auto view = self.upgrade();
                       if (!view || !header_moves_window(**view)) return;
                       if (e.click_count <= 1) {
                         cx.window().start_window_move();
                       } else {
                         cx.window().toggle_zoom();
                       }
                     });
}

}  // namespace korvo::gui
