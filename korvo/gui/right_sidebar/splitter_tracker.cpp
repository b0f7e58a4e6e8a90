/*
 * Turns pointer moves into sidebar and list sizes while a splitter is dragged, and copies the
 * final sizes into the settings on release. A drag is an optional holding the pointer position and
 * size at its start; having a value is what marks it as running. Moves go through
 * follow_splitters, which changes only the live sizes, and a left release goes through
 * end_splitter_drags, which clears the drags. The tracker element connects both to the window's
 * mouse events and redraws or saves only when they return true.
 */
#include "korvo/gui/right_sidebar/splitter_tracker.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::right_sidebar {
namespace {

// std::clamp is undefined when its low bound is above its high one, so the high bound is raised
// first and the minimum wins. In a 400 px window 60 % is 240, and a sidebar with a minimum of 300
// stays at 300.
float clamp_with_floor(float value, float low, float high) {
  return std::clamp(value, low, std::max(low, high));
}

// A list height follows the pointer down; only a change worth a frame is stored.
bool follow_height(const std::optional<ListDrag>& drag, float& height, float y, float window_h) {
  if (!drag) return false;
  // Measured from the start of the drag and not from the last move, so errors do not add up and a
  // pointer that returns gives the old size back. A list of 200 pressed at 100 is 250 with the
  // pointer at 150.
  const float h = clamp_with_floor(drag->start_size + (y - drag->start_pointer), kListMinHeight,
                                   kSplitterMaxShare * window_h);
  // Compared with the stored height, so slow small moves still count once together they reach the
  // step.
  if (std::abs(h - height) < kSplitterRedrawStep) return false;
  height = h;
  return true;
}

}  // namespace

bool follow_splitters(LayoutMotion& motion, SplitterState& s, QPointF pointer, QSizeF window) {
  const auto x = static_cast<float>(pointer.x());
  const auto y = static_cast<float>(pointer.y());
  const auto window_w = static_cast<float>(window.width());
  const auto window_h = static_cast<float>(window.height());
  bool redraw = false;
  if (motion.resize_drag) {
    // Moving left widens the sidebar, which stands at the right edge.
    const auto [start_x, start_width] = *motion.resize_drag;
    // Pressed at 900 with a width of 360, a pointer at 850 gives 360 + 50 = 410.
    const float width = clamp_with_floor(start_width + (start_x - x), kRightSidebarMinWidth,
                                         kSplitterMaxShare * window_w);
    if (std::abs(width - motion.width) >= kSplitterRedrawStep) redraw = true;
    // Stored even when the change is too small for a redraw, so the release saves the exact width.
    motion.width = width;
  }
  if (follow_height(s.diff_list_drag, s.diff_list_height, y, window_h)) redraw = true;
  if (s.diff_list_width_drag) {
    // The upper limit leaves the diff its least width; in a panel too narrow for both, the list's
    // minimum wins.
    const float w = clamp_with_floor(
        s.diff_list_width_drag->start_size + (x - s.diff_list_width_drag->start_pointer),
        kListMinWidth, s.changes_panel_width - kDiffMinWidth);
    // With no width stored yet there is nothing to compare with, so the first move always sets
    // one.
    if (!s.diff_list_width || std::abs(w - *s.diff_list_width) >= kSplitterRedrawStep) {
      s.diff_list_width = w;
      redraw = true;
    }
  }
  if (follow_height(s.git_list_drag, s.git_list_height, y, window_h)) redraw = true;
  return redraw;
}

// Saves the current sizes and takes no pointer position, so a press and release without a move
// still counts as an ended drag. It fills `settings` only in memory; writing them out is left to
// the caller.
bool end_splitter_drags(LayoutMotion& motion, SplitterState& s, settings::Settings& settings) {
  bool ended = false;
  if (motion.resize_drag) {
    motion.resize_drag.reset();
    settings.right_sidebar_width = motion.width;
    ended = true;
  }
  if (s.diff_list_drag) {
    s.diff_list_drag.reset();
    settings.diff_list_height = s.diff_list_height;
    ended = true;
  }
  if (s.diff_list_width_drag) {
    s.diff_list_width_drag.reset();
    settings.diff_list_width = s.diff_list_width.value_or(0);
    ended = true;
  }
  if (s.git_list_drag) {
    s.git_list_drag.reset();
    settings.git_list_height = s.git_list_height;
    ended = true;
  }
  return ended;
}

// The handlers hold the view weakly, so the element does not keep it alive. The window size is
// copied in, so the limits follow a resized window only once the tracker is built again.
korvo_ui::Element splitter_tracker(korvo_ui::WeakEntity<KorvoView> view, QSizeF window) {
  return korvo_ui::div()
      .id("korvo-splitter-tracker")
      .absolute()
      .size(korvo_ui::px(0))
      .on_window_mouse_move([view, window](const korvo_ui::MouseMoveEvent& e,
                                           korvo_ui::EventContext&) {
        auto strong = view.upgrade();
        if (!strong) return;
        strong->update([&](KorvoView& v, korvo_ui::Context& cx) {
          if (follow_splitters(v.layout_motion, v.splitters, e.position, window)) cx.notify();
        });
      })
      .on_window_mouse_up([view](const korvo_ui::MouseUpEvent& e, korvo_ui::EventContext&) {
        if (e.button != korvo_ui::MouseButton::Left) return;
        auto strong = view.upgrade();
        if (!strong) return;
        strong->update([](KorvoView& v, korvo_ui::Context& cx) {
          // Every left release in the window arrives here, so without this check each plain click
          // would write the settings.
          if (!end_splitter_drags(v.layout_motion, v.splitters, v.settings)) return;
          // Through the window's writer: a plain save would leave the shared copy behind, and
          // the next tick would take the old sizes back from it.
          v.save_settings();
          cx.notify();
        });
      });
}

}  // namespace korvo::gui::right_sidebar
