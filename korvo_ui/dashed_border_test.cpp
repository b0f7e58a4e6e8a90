// korvo_ui/dashed_border_test.cpp — a dashed border: dashes and gaps along every side, the corners
// kept, the inside untouched, and a change of only the dashing repainted.
#include <gtest/gtest.h>

#include "korvo_ui/harness.h"

namespace korvo_ui {
namespace {

// Alpha is forced to 255 because qRgb returns opaque values, so comparisons depend on the colour
// channels alone.
QRgb opaque_pixel(const QImage& im, int x, int y) { return im.pixel(x, y) | 0xff000000u; }

// The padding puts the card at 10 to 110 on both axes. Its 4-wide border then covers pixels 10 to
// 13 and 106 to 109, which is why the tests sample along 12 and 107.
Element bordered_card(bool dashed) {
  return div()
      .size_full()
      .bg(rgb(0xff0000))
      .p(px(10))
      .child(div()
                 .id("card")
                 .w(px(100))
                 .h(px(100))
                 .rounded(px(12))
                 .bg(rgb(0x0000ff))
                 .border(4)
                 .border_color(rgb(0x00ff00))
                 .border_dashed(dashed));
}

// How many pixels along a line through the border band have the border's colour.
struct SideCount {
  int border = 0;
  int other = 0;
};
SideCount count_side(const QImage& im, bool horizontal, int fixed) {
  SideCount c;
  // The 12-pixel corners end at 22 and start again at 98, so these 60 samples cross only straight
  // border.
  for (int i = 30; i < 90; ++i) {  // away from the rounded corners
    const QRgb p = horizontal ? opaque_pixel(im, i, fixed) : opaque_pixel(im, fixed, i);
    (p == qRgb(0, 255, 0) ? c.border : c.other)++;
  }
  return c;
}

TEST(DashedBorder, EverySideHasDashesAndGapsWhereSolidHasNone) {
  for (bool dashed : {false, true}) {
    SCOPED_TRACE(dashed ? "dashed" : "solid");
    TestWindow t(QSizeF(200, 150));
    t.set_root_render([dashed](Window&) { return bordered_card(dashed); });
    const QImage im = t.render_image();
    struct Side {
      const char* name;
      bool horizontal;
      int at;
    };
    for (const Side& side : {Side{"top", true, 12}, Side{"bottom", true, 107},
                             Side{"left", false, 12}, Side{"right", false, 107}}) {
      SCOPED_TRACE(side.name);
      const SideCount c = count_side(im, side.horizontal, side.at);
      if (dashed) {
        // Both limits are loose shares of the 60 samples, so the exact dash length and phase may
        // change without failing the test.
        EXPECT_GT(c.border, 15);
        EXPECT_GT(c.other, 10) << "gaps between the dashes";
      } else {
        EXPECT_EQ(c.other, 0);
      }
    }
    // The corner arc is centred on (22, 22). This pixel's centre is about 14.8 away, beyond the
    // radius of 12, so the parent's red shows.
    EXPECT_EQ(opaque_pixel(im, 11, 11), qRgb(255, 0, 0)) << "the rounded corner stays outside";
    EXPECT_EQ(opaque_pixel(im, 60, 60), qRgb(0, 0, 255)) << "the inside is the background";
  }
}

TEST(DashedBorder, TurningDashesOnAloneRepaintsTheBox) {
  TestWindow t(QSizeF(200, 150));
  bool dashed = false;
  t.set_root_render([&dashed](Window&) { return bordered_card(dashed); });
  QImage im(200, 150, QImage::Format_ARGB32_Premultiplied);
  // This first paint uses up the initial damage, so the later region reports only what followed
  // the flag change.
  t.repaint_damage(im);
  dashed = true;
  t.window().request_frame();
  const QRegion damage = t.repaint_damage(im);
  EXPECT_TRUE(damage.intersects(QRect(10, 10, 100, 100)));
}

}  // namespace
}  // namespace korvo_ui
