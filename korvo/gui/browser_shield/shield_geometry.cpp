// korvo/gui/browser_shield/shield_geometry.cpp — the agent shield's frame and button placement.
#include "korvo/gui/browser_shield/shield_geometry.h"

#include <algorithm>

namespace korvo::gui::browser_shield {

std::array<QRectF, 4> shield_bars(QSizeF view) {
  const double w = view.width();
  const double h = view.height();
  const double t = std::min({w * 0.5, kShieldBarMax, h * 0.5});
  return {QRectF(0, 0, w, t), QRectF(0, h - t, w, t), QRectF(0, t, t, h - 2 * t),
          QRectF(w - t, t, t, h - 2 * t)};
}

QPoint shield_button_origin(QSize view, QSize button) {
  const int x = std::max(view.width() - button.width() - kShieldButtonInset, 0);
  // Measured from the bottom, the button's bottom edge stays at or above the view's.
  const int from_bottom = std::max(view.height() - button.height() - kShieldButtonInset, 0);
  return {x, view.height() - from_bottom - button.height()};
}

}  // namespace korvo::gui::browser_shield
