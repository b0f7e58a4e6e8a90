/*
 * Works out window rectangles from the screen list alone. The saved geometry is used when its
 * screen is found and the overlap test passes; the other paths of main_window_bounds end in the
 * default centred rectangle, which carries no display id and is not maximized.
 */
#include "korvo/gui/window/shell/window_bounds.h"

#include <algorithm>
#include <cmath>

namespace korvo::gui {
namespace {

const korvo_ui::ScreenInfo* primary_screen(std::span<const korvo_ui::ScreenInfo> screens) {
  auto it = std::find_if(screens.begin(), screens.end(), [](const auto& s) { return s.primary; });
  if (it != screens.end()) return &*it;
  return screens.empty() ? nullptr : &screens.front();
}

// The length that [a0, a1) and [b0, b1) share; negative when they are apart, NaN stays NaN.
double overlap(double a0, double a1, double b0, double b1) {
  // With a NaN, std::min and std::max return their first argument, so the saved edges must stay
  // first; swapped, the screen's edges would hide the NaN.
  return std::min(a1, b1) - std::max(a0, b0);
}

}  // namespace

WindowBounds centred_window_bounds(std::span<const korvo_ui::ScreenInfo> screens) {
  return centred_window_bounds(screens, QSizeF(kDefaultWindowWidth, kDefaultWindowHeight));
}

WindowBounds centred_window_bounds(std::span<const korvo_ui::ScreenInfo> screens, QSizeF size) {
  QRectF rect(QPointF(0, 0), size);
  if (const auto* screen = primary_screen(screens)) {
    // On a 1920 × 1080 screen at the origin the default window lands at (340, 150).
    rect.moveCenter(QRectF(screen->geometry).center());
  }
  return WindowBounds{rect, false, std::nullopt};
}

QSizeF fitted_window_size(std::span<const korvo_ui::ScreenInfo> screens, QSizeF size,
                          QSizeF minimum) {
  const auto* screen = primary_screen(screens);
  if (screen == nullptr) return size;
  const QRect area = screen->available.isEmpty() ? screen->geometry : screen->available;
  // The minimum is applied last and wins: width 900 on a 768 px area gives 768, but on a 300 px
  // area with minimum 400 it gives 400.
  return QSizeF(std::max(minimum.width(), std::min(size.width(), double(area.width()))),
                std::max(minimum.height(), std::min(size.height(), double(area.height()))));
}

WindowBounds main_window_bounds(const std::optional<settings::WindowGeometry>& saved,
                                std::span<const korvo_ui::ScreenInfo> screens) {
  if (!saved) return centred_window_bounds(screens);
  const korvo_ui::ScreenInfo* screen = nullptr;
  if (!saved->display) {
    screen = primary_screen(screens);
  } else {
    auto it = std::find_if(screens.begin(), screens.end(),
                           [&](const auto& s) { return s.id == *saved->display; });
    if (it != screens.end()) screen = &*it;
  }
  if (screen == nullptr) return centred_window_bounds(screens);

  // The minimum first: std::max then gives it for a NaN size too. A NaN origin makes the overlap
  // NaN, which fails the test below.
  const double width = std::max<double>(kMinWindowWidth, saved->width);
  const double height = std::max<double>(kMinWindowHeight, saved->height);
  // QRectF's right edge is x + width, one more than QRect::right(), as the half-open overlap
  // needs.
  const QRectF area(screen->geometry);
  const double across = overlap(saved->x, saved->x + width, area.left(), area.right());
  const double down = overlap(saved->y, saved->y + height, area.top(), area.bottom());
  // For x = -1200 and width 1240 on a screen starting at 0, 40 px are shared, too few, so the
  // window is centred.
  if (!(across >= kMinVisibleWidth && down >= kMinVisibleHeight)) {
    return centred_window_bounds(screens);
  }
  return WindowBounds{QRectF(saved->x, saved->y, width, height), saved->maximized, screen->id};
}

}  // namespace korvo::gui
