// korvo/gui/style/badges_test.cpp — the state dot and the state badge: geometry through the
// harness, the status dot's place on the corner arc, the border mix and colour fades.
#include "korvo/gui/style/badges.h"

#include <gtest/gtest.h>

#include <cmath>

#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/style_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::kBlue;
using internal::kRed;
using internal::RadiusGuard;
using korvo_ui::px;
using Kind = korvo_ui::Element::Kind;

TEST(StateBadge, WidthAndBackCardsFollowTheCount) {
  const struct {
    std::uint16_t count;
    float width;
    int cards;
  } kCases[] = {{0, 26, 1}, {1, 26, 1}, {2, 30, 2}, {3, 34, 3}, {5, 34, 3}, {65535, 34, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    korvo_ui::TestWindow t(QSizeF(100, 40));
    t.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().flex().items_start().child(korvo_ui::div().id("b").child(
          state_badge(BadgeColors{kBlue, kRed}, icon_bytes("terminal"), c.count, std::nullopt)));
    });
    t.draw();
    EXPECT_EQ(badge::card_count(c.count), c.cards);
    EXPECT_EQ(t.bounds("b")->size(), QSizeF(c.width, 24));
    EXPECT_EQ(internal::bounds_of_kind(t.window(), Kind::Canvas).size(), c.cards > 1 ? 1u : 0u);
    const auto icons = internal::bounds_of_kind(t.window(), Kind::Svg);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0], QRectF(6, 6, 12, 12));  // centred in the 24 × 20 face at y 2
  }
}

TEST(StateBadge, StatusDotSitsOnTheFacesTopRightCornerArc) {
  const struct {
    float g;
    double left, top;
  } kCases[] = {{0, 21, 0},
                {8, 24 - 10 + 10 * 0.70710677 - 3, 10 + 2 - 10 * 0.70710677 - 3},
                {16, 24 - 10 + 10 * 0.70710677 - 3, 10 + 2 - 10 * 0.70710677 - 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.g);
    RadiusGuard radius(c.g);
    korvo_ui::TestWindow t(QSizeF(100, 40));
    t.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().flex().items_start().child(
          state_badge(BadgeColors{kBlue, kRed}, icon_bytes("terminal"), 1, kRed));
    });
    t.draw();
    const QRectF dot = *t.bounds("korvo-state-badge");
    EXPECT_NEAR(dot.left(), c.left, 1e-4);
    EXPECT_NEAR(dot.top(), c.top, 1e-4);
    EXPECT_EQ(dot.size(), QSizeF(6, 6));
    EXPECT_EQ(t.window().painted_style_of("korvo-state-badge")->position,
              korvo_ui::Position::Absolute);
  }
  // G = 8 puts the dot at about (18.07, 1.93); G = 0 on the face's right edge 1 px below the top.
  EXPECT_NEAR(badge::status_dot_origin(12).x(), 18.07, 0.005);
  EXPECT_NEAR(badge::status_dot_origin(12).y(), 1.93, 0.005);
  EXPECT_EQ(badge::status_dot_origin(0) + QPointF(3, 3), QPointF(24, 3));
}

TEST(StateBadge, FaceIsSquareWhenTheRadiusSettingIsZero) {
  for (float g : {0.0f, 8.0f}) {
    SCOPED_TRACE(g);
    RadiusGuard radius(g);
    korvo_ui::TestWindow t(QSizeF(100, 40));
    t.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().flex().items_start().child(
          state_badge(BadgeColors{kBlue, kRed}, icon_bytes("terminal"), 1, std::nullopt));
    });
    const QImage im = t.render_image();
    // The face's top-left corner pixel (0, 2): its border when square, empty when round.
    EXPECT_EQ(color_at(im, 0, 2).alpha() > 128, g == 0);
    EXPECT_EQ(badge::face_radius(g), g > 0 ? 12 : 0);
  }
}

TEST(StateBadge, BorderMixMovesTheFaceTowardsTheInk) {
  const struct {
    BadgeColors colors;
    Rgba mix;
  } kCases[] = {
      {{Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}}, Rgba{0.35f, 0.35f, 0.35f, 1}},
      // A transparent face keeps the ink's hue at 35 % of its alpha.
      {{Rgba{0, 0, 0, 0}, Rgba{0, 1, 0, 1}}, Rgba{0, 1, 0, 0.35f}},
      // A transparent ink fades the face out without a hue shift.
      {{Rgba{1, 0, 0, 1}, Rgba{0, 0, 0, 0}}, Rgba{1, 0, 0, 0.65f}},
  };
  for (const auto& c : kCases) {
    const Rgba m = badge::border_mix(c.colors);
    EXPECT_NEAR(m.r, c.mix.r, 1e-6);
    EXPECT_NEAR(m.g, c.mix.g, 1e-6);
    EXPECT_NEAR(m.b, c.mix.b, 1e-6);
    EXPECT_NEAR(m.a, c.mix.a, 1e-6);
  }
}

TEST(StateBadge, BackCardsAreTurnedRoundedRectanglesBehindTheFace) {
  // Square corners: the outline's corners are the rectangle's corners turned about its centre.
  const auto square = badge::back_card_outline(1, 0);
  const double a = 7 * M_PI / 180;
  const QPointF top_right(16 + 11.5 * std::cos(a) + 9.5 * std::sin(a),
                          12 + 11.5 * std::sin(a) - 9.5 * std::cos(a));
  EXPECT_NEAR(square[0].x(), top_right.x(), 1e-9);
  EXPECT_NEAR(square[0].y(), top_right.y(), 1e-9);
  // Every point of a rounded card lies within the rectangle's reach of its centre.
  for (int i : {1, 2}) {
    for (const QPointF& p : badge::back_card_outline(i, 12)) {
      const QPointF d = p - QPointF(12 + 4 * i, 12);
      EXPECT_LE(std::hypot(d.x(), d.y()), std::hypot(11.5, 9.5) + 1e-9);
    }
  }
  // The farther card is turned the other way: its right edge leans left at the top.
  const auto second = badge::back_card_outline(2, 0);
  EXPECT_LT(second[0].x(), 20 + 11.5);
}

TEST(StateDot, EightPixelsThatFadeToANewColourOverThreeHundredFiftyMs) {
  Rgba color = kRed;
  korvo_ui::TestWindow t(QSizeF(40, 40));
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().items_start().child(state_dot(color));
  });
  EXPECT_EQ(color_at(t.render_image(), 4, 4), QColor(255, 0, 0));
  EXPECT_EQ(t.bounds("korvo-state-dot")->size(), QSizeF(8, 8));
  EXPECT_EQ(color_at(t.render_image(), 0, 0).alpha() < 128, true);  // round
  color = kBlue;
  t.render_image();
  t.clock().advance(175ms);
  const QColor mid = color_at(t.render_image(), 4, 4);
  EXPECT_GT(mid.blue(), 0);
  EXPECT_GT(mid.red(), 0);
  EXPECT_TRUE(t.window().frame_requested() || t.window().animating());
  t.clock().advance(175ms);
  EXPECT_EQ(color_at(t.render_image(), 4, 4), QColor(0, 0, 255));
  EXPECT_EQ(t.bounds("korvo-state-dot")->size(), QSizeF(8, 8));
}

TEST(StateDot, ADotAtRestKeepsItsPixels) {
  korvo_ui::TestWindow t(QSizeF(40, 40));
  t.set_root_render([](korvo_ui::Window&) {
    return korvo_ui::div().flex().items_start().child(state_dot(kRed));
  });
  QImage backing(40, 40, QImage::Format_ARGB32_Premultiplied);
  t.window().damage_all();
  t.repaint_damage(backing);
  t.clock().advance(1s);
  t.window().request_frame();
  t.repaint_damage(backing);
  t.clock().advance(16ms);
  t.window().request_frame();
  EXPECT_TRUE(t.repaint_damage(backing).isEmpty());
}

}  // namespace
}  // namespace korvo::gui::style
