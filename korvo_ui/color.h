// korvo_ui/color.h — colours as the views state them (HSLA, four floats in 0..1) and fills
// (a solid colour or a linear gradient), with the conversions to Qt's painting types.
//   auto c = korvo_ui::hsla(0.6f, 0.5f, 0.4f, 1.0f);   QColor q = c.to_qcolor();
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QBrush>
#include <QtGui/QColor>

#include <cstdint>
#include <vector>

namespace korvo_ui {

// Hue, saturation, lightness and alpha, each in 0..1 (hue 1 is a full turn). Values outside the
// range are clamped when converted, so arithmetic on colours cannot produce an invalid QColor.
struct Hsla {
  float h = 0, s = 0, l = 0, a = 0;

  QColor to_qcolor() const;
  static Hsla from_qcolor(const QColor& c);
  // The same colour with alpha multiplied by `factor`.
  Hsla opacity(float factor) const { return Hsla{h, s, l, a * factor}; }
  bool is_transparent() const { return a <= 0; }
  friend bool operator==(const Hsla&, const Hsla&) = default;
};

constexpr Hsla hsla(float h, float s, float l, float a) { return Hsla{h, s, l, a}; }
// 0xRRGGBB, opaque.
Hsla rgb(std::uint32_t hex);
// 0xRRGGBBAA.
Hsla rgba(std::uint32_t hex);
constexpr Hsla transparent() { return Hsla{0, 0, 0, 0}; }
constexpr Hsla black() { return Hsla{0, 0, 0, 1}; }
constexpr Hsla white() { return Hsla{0, 0, 1, 1}; }

struct GradientStop {
  Hsla color;
  float position = 0;  // 0..1 along the gradient line
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// A solid colour or a linear gradient. The angle is in degrees as CSS states it: 0 runs bottom to
// top, 90 left to right, 180 top to bottom.
struct Fill {
  Hsla color;
  std::vector<GradientStop> stops;  // empty for a solid colour
  float angle_deg = 180;

  Fill() = default;
  Fill(Hsla c) : color(c) {}  // NOLINT: a colour is a fill
  bool is_gradient() const { return stops.size() >= 2; }
  bool is_visible() const;
  // The brush that paints this fill over `rect` (gradients are positioned on it).
  QBrush to_brush(const QRectF& rect, float opacity) const;
  friend bool operator==(const Fill&, const Fill&) = default;
};

Fill linear_gradient(float angle_deg, GradientStop from, GradientStop to);

}  // namespace korvo_ui
