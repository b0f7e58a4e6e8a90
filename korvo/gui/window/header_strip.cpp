/*
 * Builds the strip that drags the window and handles the left presses on it. The strip passes a
 * press to the handler through the view's own handle, and the handler asks the guard before it
 * moves or zooms anything.
 */
#include "korvo/gui/window/header_strip.h"

#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/view_listener.h"
#include "korvo/gui/window/window_slots.h"

namespace korvo::gui {

bool header_moves_window(const KorvoView& v) { return !v.menu_prompt && !popover_open(v); }

void on_header_mouse_down(KorvoView& v, const korvo_ui::MouseDownEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context&) {
  // Asked at the press and not at the render, so the answer fits the state of that moment.
  if (!header_moves_window(v)) return;
  // A double click comes as two presses: the first, with count 1, starts a move, and the second,
  // with count 2, toggles the zoom.
  if (e.click_count <= 1) {
    window.start_window_move();
  } else {
    window.toggle_zoom();
  }
}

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
                     forward<korvo_ui::MouseDownEvent>(v.self, &on_header_mouse_down));
}

}  // namespace korvo::gui
