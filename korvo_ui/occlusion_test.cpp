// Tests of leaving out what an opaque square background painted later hides: only then, and never
// what shows through, rounds past it or is painted after it.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <functional>

#include "korvo_ui/harness.h"

namespace korvo_ui {
namespace {

// A canvas over the same box as the `over` div, filling it with the div's colour.
Element filling_canvas(bool marked_opaque) {
  // The first callback has nothing to prepare. The fill is the same in both variants, so only the
  // opaque mark can change the outcome.
  return canvas([](QRectF, Window&) {},
                [](QRectF b, QPainter& p, Window&) { p.fillRect(b, QColor(0x20, 0x40, 0xff)); })
      .paint_key(2)
      .opaque(marked_opaque)
      .absolute()
      .left(px(10))
      .top(px(10))
      .w(px(100))
      .h(px(100));
}

// The lower canvas counts calls to its paint callback, so hidden means the work was skipped, not
// merely that its red cannot be seen.
TEST(Occlusion, OnlyWhatAnOpaqueSquareBoxPaintedLaterHidesIsLeftOut) {
  const struct {
    const char* name;
    bool under_in_overlay = false;
    bool over_first = false;
    bool rounded_clip_around_over = false;
    // Receives the opaque 100 by 100 div and returns what is painted in its place; the canvas
    // cases ignore the argument.
    std::function<Element(Element)> over;
    // The lower box spans 20 to 100 both ways, the upper one 10 to 110 unless a case changes it.
    // False does not always mean visible: with radius 30 the corner (20, 20) is 28.3 from the
    // arc's centre (40, 40), so it is covered, yet it must still be painted.
    bool hidden;
  } kCases[] = {
      {"opaque and square", false, false, false, [](Element e) { return e; }, true},
      {"translucent colour", false, false, false,
       [](Element e) { return std::move(e).bg(rgba(0x2040ff80)); }, false},
      {"rounded corners", false, false, false,
       [](Element e) { return std::move(e).rounded(px(30)); }, false},
      {"faded element", false, false, false,
       [](Element e) { return std::move(e).opacity(0.5f); }, false},
      {"too small to cover", false, false, false,
       [](Element e) { return std::move(e).w(px(60)); }, false},
      {"inside a rounded clip", false, false, true, [](Element e) { return e; }, false},
      {"painted before", false, true, false, [](Element e) { return e; }, false},
      {"the hidden one is an overlay", true, false, false, [](Element e) { return e; }, false},
      {"a canvas marked opaque", false, false, false, [](Element) { return filling_canvas(true); },
       true},
      {"a canvas not marked opaque", false, false, false,
       [](Element) { return filling_canvas(false); }, false},
      {"a canvas marked opaque, faded", false, false, false,
       [](Element) { return filling_canvas(true).opacity(0.5f); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Declared before the window because the render callback captures it by reference.
    int paints = 0;
    TestWindow t(QSizeF(200, 200));
    t.set_root_render([&](Window&) {
      Element under = canvas([](QRectF, Window&) {},
                             [&](QRectF b, QPainter& p, Window&) {
                               ++paints;
                               p.fillRect(b, Qt::red);
                             })
                          .paint_key(1)
                          .absolute()
                          .left(px(20))
                          .top(px(20))
                          .w(px(80))
                          .h(px(80));
      // Deferred layers are painted after the whole tree, so the upper box, though later among the
      // children, comes first.
      if (c.under_in_overlay) under = deferred(anchored(QPointF(20, 20)).child(std::move(under)));
      Element over = c.over(div().absolute().left(px(10)).top(px(10)).w(px(100)).h(px(100)).bg(
          rgb(0x2040ff)));
      if (c.rounded_clip_around_over) {
        // The wrapper fills the window and clips its child to a rounded path, so the child's own
        // square box no longer tells what it covers.
        over = div().absolute().size_full().overflow_hidden().rounded(px(20)).child(std::move(over));
      }
      Element root = div().size_full().relative().bg(rgb(0x101010));
      // Siblings are painted in child order, so swapping them puts the opaque box underneath.
      if (c.over_first) return std::move(root).child(std::move(over)).child(std::move(under));
      return std::move(root).child(std::move(under)).child(std::move(over));
    });
    // At 1.5 the upper box still falls on whole device pixels, 15 to 165.
    for (double dpr : {1.0, 2.0, 1.5}) {
      const QImage image = t.render_image(dpr);
      // The count is not reset between ratios, so a hidden case must stay at zero through all
      // three.
      EXPECT_EQ(paints == 0, c.hidden) << "at " << dpr;
      if (c.hidden) {
        // The point lies inside both boxes, at (90, 90) for 1.5; its colour shows that the
        // covering box was painted and no hole was left.
        EXPECT_EQ(image.pixelColor(QPoint(60, 60) * dpr), QColor(0x20, 0x40, 0xff));
      }
    }
  }
}

// The root is a bare background, which the painter fills in pieces around the box; a piece cut
// wrongly would show as a gap at the edges.
TEST(Occlusion, ABackgroundPartlyUnderAnOpaqueBoxKeepsTheRestInSight) {
  TestWindow t(QSizeF(200, 160));
  t.set_root_render([](Window&) {
    return div().size_full().relative().bg(rgb(0x101010)).child(
        div().absolute().left(px(50)).top(px(40)).w(px(100)).h(px(80)).bg(rgb(0x2040ff)));
  });
  const QColor bg(0x10, 0x10, 0x10), box(0x20, 0x40, 0xff);
  const struct {
    // Logical pixels on both sides of each box edge: the box covers 50 to 149 across and 40 to 119
    // down, so 49 and 150 are still background.
    QPoint at;
    QColor colour;
  } kPixels[] = {{{0, 0}, bg},     {{199, 159}, bg}, {{49, 80}, bg},  {{150, 80}, bg},
                 {{100, 39}, bg},  {{100, 120}, bg}, {{50, 40}, box}, {{149, 119}, box}};
  // Both ratios are whole because the background is split only when the painter's scale is;
  // otherwise it is filled in one go.
  for (double dpr : {1.0, 2.0}) {
    const QImage image = t.render_image(dpr);
    for (const auto& p : kPixels) {
      // Both device pixels of a logical edge pixel at a ratio of 2.
      for (const QPoint corner : {p.at * dpr, (p.at + QPoint(1, 1)) * dpr - QPoint(1, 1)}) {
        EXPECT_EQ(image.pixelColor(corner), p.colour) << corner.x() << "," << corner.y();
      }
    }
  }
}

}  // namespace
}  // namespace korvo_ui
