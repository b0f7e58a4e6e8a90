// korvo_ui/color.cpp — HSLA conversions and fill brushes.
#include "korvo_ui/color.h"

#include <QtGui/QLinearGradient>

#include <algorithm>
#include <cmath>

namespace korvo_ui {
namespace {

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

QColor Hsla::to_qcolor() const {
  // QColor::fromHslF takes hue in 0..1 and treats -1 as achromatic; wrap the hue into [0, 1).
  float hue = std::isfinite(h) ? h - std::floor(h) : 0.0f;
  return QColor::fromHslF(hue, clamp01(s), clamp01(l), clamp01(a));
}

Hsla Hsla::from_qcolor(const QColor& c) {
  QColor hsl = c.toHsl();
  float hue = hsl.hslHueF();
  return Hsla{hue < 0 ? 0.0f : hue, static_cast<float>(hsl.hslSaturationF()),
              static_cast<float>(hsl.lightnessF()), static_cast<float>(hsl.alphaF())};
}

Hsla rgb(std::uint32_t hex) {
  return Hsla::from_qcolor(QColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff));
}

Hsla rgba(std::uint32_t hex) {
  return Hsla::from_qcolor(
      QColor((hex >> 24) & 0xff, (hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff));
}

bool Fill::is_visible() const {
  if (!is_gradient()) return !color.is_transparent();
  return std::any_of(stops.begin(), stops.end(),
                     [](const GradientStop& s) { return !s.color.is_transparent(); });
}

QBrush Fill::to_brush(const QRectF& rect, float opacity) const {
  if (!is_gradient()) return QBrush(color.opacity(opacity).to_qcolor());
  // The gradient line passes through the centre at the CSS angle and is long enough that its ends
  // touch the rectangle's corners, as CSS draws it.
  double rad = angle_deg * M_PI / 180.0;
  double dx = std::sin(rad), dy = -std::cos(rad);
  double half = (std::abs(rect.width() * dx) + std::abs(rect.height() * dy)) / 2;
  QPointF c = rect.center();
  QLinearGradient g(c - QPointF(dx * half, dy * half), c + QPointF(dx * half, dy * half));
  for (const auto& s : stops)
    g.setColorAt(clamp01(s.position), s.color.opacity(opacity).to_qcolor());
  return QBrush(g);
}

Fill linear_gradient(float angle_deg, GradientStop from, GradientStop to) {
  Fill f;
  f.color = from.color;
  f.stops = {from, to};
  f.angle_deg = angle_deg;
  return f;
}

}  // namespace korvo_ui
