// korvo/gui/browser_shield/shield_geometry.h — where the agent shield draws its frame and puts
// its button, in the shield's own coordinates (origin top-left, the web view's size). Pure.
//   for (QRectF bar : shield_bars(view.size())) painter.fillRect(bar, accent);
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRectF>
#include <QtCore/QSize>

#include <array>

namespace korvo::gui::browser_shield {

// The button's distance from the view's top and right edges.
inline constexpr int kShieldButtonInset = 8;
// The frame's thickness, at most: thick enough to be seen at the page's edge, thin enough to
// leave the page readable.
inline constexpr double kShieldBarMax = 3;

// The frame's four bars (top, bottom, left, right) of thickness min(W/2, 3, H/2), so a small view
// is covered by its bars and no bar overlaps the one opposite.
std::array<QRectF, 4> shield_bars(QSizeF view);

// The button's top-left corner: 8 px in from the top-right corner, never left of the view's left
// edge; when the view is too short for the inset, its bottom edge sits on the view's bottom.
QPoint shield_button_origin(QSize view, QSize button);

}  // namespace korvo::gui::browser_shield
