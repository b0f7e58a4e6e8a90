// korvo/gui/style/pane_frame_test.cpp — the pane frame's looks, tint, corners and hover motion.
#include "korvo/gui/style/pane_frame.h"

#include <gtest/gtest.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;

// One pane at (10, 10), 100 × 60, in a pane area that fills the window.
struct Pane {
  korvo_ui::TestWindow t{QSizeF(200, 100)};
  PaneFrame frame{Rgba{0, 0, 1, 1},
                  {2, 2, 2, 2},
                  3,
                  QRectF(10, 10, 100, 60),
                  PaneLook{Rgba{0, 0, 0, 0}, 0},
                  PaneLook{Rgba{1, 0, 0, 1}, 0},
                  {false, false, false, false}};

  Pane() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().id("area").relative().size_full().child(pane_frame(frame));
    });
  }
  QImage image() { return t.render_image(); }
};

TEST(PaneFrame, EasesToTheHoveredOutlineAndBack) {
  Pane p;
  EXPECT_EQ(color_at(p.image(), 10, 40).alpha(), 0);  // no outline, no tint
  p.t.mouse_move_to(QPointF(60, 40));
  p.image();
  p.t.clock().advance(80ms);
  QColor mid = color_at(p.image(), 10, 40);
  EXPECT_NEAR(mid.alphaF(), ease_out_cubic(0.5f), 1.0 / 255);
  EXPECT_EQ(mid.red(), 255);                          // from transparent with the outline's hue
  EXPECT_EQ(color_at(p.image(), 60, 40).alpha(), 0);  // the outline only
  p.t.clock().advance(80ms);
  EXPECT_EQ(color_at(p.image(), 10, 40), QColor(255, 0, 0));
  EXPECT_EQ(color_at(p.image(), 111, 40).alpha(), 0);
  EXPECT_FALSE(p.t.window().frame_requested());

  // Leaving halfway back reverses from the look on screen.
  p.t.mouse_move_to(QPointF(150, 90));
  p.image();
  p.t.clock().advance(40ms);
  const int leaving = color_at(p.image(), 10, 40).alpha();
  EXPECT_LT(leaving, 255);
  p.t.mouse_move_to(QPointF(60, 40));
  EXPECT_NEAR(color_at(p.image(), 10, 40).alpha(), leaving, 1);
  p.t.clock().advance(160ms);
  EXPECT_EQ(color_at(p.image(), 10, 40).alpha(), 255);
}

TEST(PaneFrame, TintShowsAtFortyPercentOfItsAlphaAtFullLevel) {
  Pane p;
  p.frame.look = PaneLook{Rgba{0, 0, 0, 0}, 1};
  QColor c = color_at(p.image(), 60, 40);
  EXPECT_EQ(c.blue(), 255);
  EXPECT_NEAR(c.alphaF(), 0.4, 1.0 / 255);
}

TEST(PaneFrame, FlaggedCornersTakeTheCornerRadius) {
  Pane p;
  p.frame.look = PaneLook{Rgba{0, 0, 0, 0}, 1};
  p.frame.tint = Rgba{0, 0, 1, 1};
  p.frame.corners = {true, false, false, false};
  set_corner_radius(10, false);
  QImage im = p.image();
  EXPECT_EQ(color_at(im, 10, 10).alpha(), 0);  // top-left rounded by 10
  EXPECT_GT(color_at(im, 13, 13).alpha(), 0);
  EXPECT_GT(color_at(im, 109, 10).alpha(), 0);  // top-right square
  p.frame.rect = QRectF(10, 10, 12, 12);        // smaller than twice the radius
  im = p.image();
  EXPECT_EQ(color_at(im, 10, 10).alpha(), 0);
  EXPECT_GT(color_at(im, 16, 16).alpha(), 0);
  set_corner_radius(kDefaultCornerRadius, false);
}

TEST(PaneFrame, EnergyModeShowsTheHoverLookAtOnce) {
  Pane p;
  p.t.app().set_reduced_motion(true);
  p.image();
  p.t.mouse_move_to(QPointF(60, 40));
  EXPECT_EQ(color_at(p.image(), 10, 40), QColor(255, 0, 0));
  EXPECT_FALSE(p.t.window().frame_requested());
}

}  // namespace
}  // namespace korvo::gui::style
