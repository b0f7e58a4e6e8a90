// korvo/gui/window/panes/pane_wheel.cpp — the scroll wheel over the terminal grid: one wheel event
// becomes one to ten scroll steps at the cell under the pointer.
#include <algorithm>
#include <cmath>

#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_mouse.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

// However hard the wheel is flung, the daemon gets at most this many steps for one event.
constexpr int kMaxWheelSteps = 10;

// Lines in the event's vertical delta: pixel deltas (touchpads) count one terminal line per
// line height.
float wheel_lines(const korvo_ui::ScrollWheelEvent& e, float font_size) {
  const float dy = std::abs(static_cast<float>(e.delta.y()));
  return e.precise ? dy / line_height_for(font_size) : dy;
}

}  // namespace

void on_pane_scroll(KorvoView& view, const korvo_ui::ScrollWheelEvent& e,
                    korvo_ui::Window& window, korvo_ui::Context&) {
  const float x = static_cast<float>(e.position.x()), y = static_cast<float>(e.position.y());
  if (grid_blocked_at(view, window, x, y)) return;
  const auto cell = pixel_to_cell(view, window, x, y);
  if (!cell) return;
  const double dy = e.delta.y();
  // A sideways swipe has no vertical step to give; scrolling back would be wrong.
  if (!(dy > 0 || dy < 0)) return;

  const float steps = std::round(wheel_lines(e, view.settings.terminal_font_size));
  const int count = steps >= kMaxWheelSteps ? kMaxWheelSteps : std::max(static_cast<int>(steps), 1);
  const korvo_client::MouseKind kind{
      dy > 0 ? korvo_client::MouseKind::Kind::WheelPositive
             : korvo_client::MouseKind::Kind::WheelNegative,
      korvo_client::MouseButton::Left};
  for (int i = 0; i < count; ++i) send_mouse_report(view, kind, false, *cell, e.modifiers);
}

}  // namespace korvo::gui
