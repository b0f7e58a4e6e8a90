// korvo/gui/style/badges.cpp — the state dot and the state badge.
#include "korvo/gui/style/badges.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo_ui/paint_key.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

constexpr float kFaceWidth = 24, kFaceHeight = 20, kFaceTop = 2;
constexpr float kBoxHeight = 24;
constexpr float kStatusDot = 6;
// The status dot follows the corner arc only up to this radius.
constexpr float kMaxDotArcRadius = 10;
constexpr float kCardHalfWidth = 11.5f, kCardHalfHeight = 9.5f;
// How far towards the ink the face's border is mixed.
constexpr float kBorderMix = 0.35f;
// Each card further back is this much fainter than the one in front of it.
constexpr float kLayerFade = 0.1f;
// The nearest back card shows the face's colours at this share of their alpha.
constexpr float kFirstCardAlpha = 0.6f;

}  // namespace

namespace badge {

int card_count(std::uint16_t count) { return count <= 1 ? 1 : count == 2 ? 2 : 3; }

float face_radius(float g) { return g > 0 ? 12.0f : 0.0f; }

Rgba border_mix(const BadgeColors& c) { return blend(c.face, c.ink, kBorderMix); }

QPointF status_dot_origin(float face_radius) {
  const double r = std::min(face_radius, kMaxDotArcRadius);
  const double q = r * 0.70710677;
  return QPointF(kFaceWidth - r + q - kStatusDot / 2,
                 std::max(r + kFaceTop - q - kStatusDot / 2, 0.0));
}

std::array<QPointF, 20> back_card_outline(int i, float face_radius) {
  // A radius beyond half the card's shorter side would fold the outline over itself; the face
  // is capped the same way by the painter.
  const double r = std::clamp<double>(face_radius, 0, std::min(kCardHalfWidth, kCardHalfHeight));
  const double turn = (i == 1 ? 7.0 : -6.0) * std::numbers::pi / 180;
  const QPointF centre(12 + 4 * i, 12);
  const double cx[4] = {kCardHalfWidth - r, kCardHalfWidth - r, -(kCardHalfWidth - r),
                        -(kCardHalfWidth - r)};
  const double cy[4] = {-(kCardHalfHeight - r), kCardHalfHeight - r, kCardHalfHeight - r,
                        -(kCardHalfHeight - r)};
  // Corners clockwise from the top right; each arc runs 90° in four steps of 22.5°.
  const double start[4] = {-90, 0, 90, 180};
  std::array<QPointF, 20> points;
  std::size_t n = 0;
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step <= 4; ++step) {
      const double a = (start[corner] + 22.5 * step) * std::numbers::pi / 180;
      const double x = cx[corner] + r * std::cos(a);
      const double y = cy[corner] + r * std::sin(a);
      points[n++] = centre + QPointF(x * std::cos(turn) - y * std::sin(turn),
                                     x * std::sin(turn) + y * std::cos(turn));
    }
  }
  return points;
}

}  // namespace badge

korvo_ui::Element state_dot(Rgba color) {
  return tinted_child_b(korvo_ui::div().id("korvo-state-dot").size(px(8)).flex_shrink_0(), color,
                        kPillCorners);
}

korvo_ui::Element state_badge(BadgeColors colors, SvgDocument svg, std::uint16_t count,
                              std::optional<Rgba> status) {
  const int cards = badge::card_count(count);
  const float r = badge::face_radius(corner_radius());
  const Rgba mix = badge::border_mix(colors);
  auto box = korvo_ui::div()
                 .relative()
                 .flex_shrink_0()
                 .w(px(kFaceWidth + 2 + 4 * static_cast<float>(cards - 1)))
                 .h(px(kBoxHeight));
  if (cards >= 2) {
    auto paint = [cards, r, colors, mix](QRectF b, QPainter& p, korvo_ui::Window&) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing, true);
      p.translate(b.topLeft());
      // The farthest card first, so the nearer one covers it.
      for (int i = cards - 1; i >= 1; --i) {
        const auto outline = badge::back_card_outline(i, r);
        const QPolygonF polygon(QList<QPointF>(outline.begin(), outline.end()));
        const float alpha = kFirstCardAlpha - kLayerFade * static_cast<float>(i - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(to_hsla(colors.face.with_alpha_scaled(alpha)).to_qcolor());
        p.drawPolygon(polygon);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(to_hsla(mix.with_alpha_scaled(alpha)).to_qcolor(), 1));
        p.drawPolygon(polygon);
      }
      p.restore();
    };
    // The cards paint from these alone.
    korvo_ui::PaintKey key;
    key.add(cards).add(r);
    for (const Rgba& c : {colors.face, mix}) key.add(c.r).add(c.g).add(c.b).add(c.a);
    box.child(korvo_ui::canvas([](QRectF, korvo_ui::Window&) {}, std::move(paint))
                  .paint_key(key.value())
                  .absolute()
                  .top(px(0))
                  .left(px(0))
                  .size_full());
  }
  box.child(korvo_ui::div()
                .absolute()
                .top(px(kFaceTop))
                .left(px(0))
                .w(px(kFaceWidth))
                .h(px(kFaceHeight))
                .flex()
                .flex_row()
                .items_center()
                .justify_center()
                .rounded(px(r))
                .border_1()
                .border_color(to_hsla(mix))
                .bg(to_hsla(colors.face))
                .child(svg_element(std::move(svg))
                           .size(px(12))
                           .flex_shrink_0()
                           .text_color(to_hsla(colors.ink))));
  if (status) {
    const QPointF at = badge::status_dot_origin(r);
    // The fill makes its element relative; the dot is placed absolutely after that.
    box.child(tinted_child_b(korvo_ui::div().id("korvo-state-badge").size(px(kStatusDot)), *status,
                             kPillCorners)
                  .absolute()
                  .left(px(static_cast<float>(at.x())))
                  .top(px(static_cast<float>(at.y()))));
  }
  return box;
}

}  // namespace korvo::gui::style
