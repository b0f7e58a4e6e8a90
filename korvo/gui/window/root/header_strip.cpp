/*
 * Turns a left press on the strip into either a zoom toggle or a window move that is put off until
 * the pointer has travelled far enough. The handlers share one piece of state, the press position
 * in `core.header_press`: a single press sets it, while a release, a move without the button or
 * the start of the window move clears it.
 */
#include "korvo/gui/window/root/header_strip.h"

#include <cmath>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_ui/window.h"

namespace korvo::gui {

bool header_moves_window(const KorvoView& v) { return !v.menu_prompt && !popover_open(v); }

void on_header_mouse_down(KorvoView& v, const korvo_ui::MouseDownEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context&) {
  // Cleared before any test, so a refused press or the second press of a double click leaves no
  // start point for a later move.
  v.core.header_press.reset();
  if (!header_moves_window(v)) return;
  if (e.click_count <= 1) {
    v.core.header_press.emplace(static_cast<float>(e.position.x()), static_cast<float>(e.position.y()));
  } else {
    window.toggle_zoom();
  }
}

void on_header_mouse_move(KorvoView& v, const korvo_ui::MouseMoveEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context&) {
  if (!v.core.header_press) return;
  if (!e.dragging()) {
    v.core.header_press.reset();  // the button came up where no release reached us
    return;
  }
  const auto [x, y] = *v.core.header_press;
  // Straight-line distance from the press: 3 across and 4 down make 5. A distance equal to the
  // limit still counts as a click.
  const double moved = std::hypot(e.position.x() - x, e.position.y() - y);
  if (moved <= korvo_ui::kMultiClickDistance) return;
  // Cleared before the move starts, so one press starts at most one move. The check is repeated
  // because a popover or prompt may have opened since the press.
  v.core.header_press.reset();
  if (header_moves_window(v)) window.start_window_move();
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
                     forward<korvo_ui::MouseDownEvent>(v.self, &on_header_mouse_down))
      // Anywhere in the window: a quick drag may leave the strip before its first move.
      .on_window_mouse_move(forward<korvo_ui::MouseMoveEvent>(v.self, &on_header_mouse_move))
      .on_window_mouse_up(
          view_listener(v.self, [](KorvoView& view, korvo_ui::Context&, auto&&...) {
            view.core.header_press.reset();
          }));
}

}  // namespace korvo::gui
