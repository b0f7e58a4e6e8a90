// korvo/gui/terminal/box_line_paint_test.cpp — stroking box-line segments: lines and corners
// where the points say, and the end marker that stops the list.
#include "korvo/gui/terminal/box_line_paint.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <vector>

namespace korvo::gui::terminal {
namespace {

// Paints short segment lists into a small transparent image and compares how many pixels they
// mark, so both the stop at an end marker and the longer ink of a corner show up without a
// reference picture. The corner's path is also built directly through box_path, to check where it
// starts and ends once the origin is added.
constexpr korvo_ui::Hsla kWhite{0, 0, 1, 1};

BoxLineSegment line(PointF a, PointF b) {
  BoxLineSegment s;
  s.kind = 0;
  s.points[0] = a;
  s.points[1] = b;
  s.color = kWhite;
  return s;
}

BoxLineSegment end_marker() {
  BoxLineSegment s;
  s.kind = kBoxLineEnd;
  s.points[0] = {0, 0};
  s.points[1] = {40, 40};
  return s;
}

int painted(const std::vector<BoxLineSegment>& segments) {
  QImage im(50, 50, QImage::Format_ARGB32_Premultiplied);
  im.fill(Qt::transparent);
  QPainter p(&im);
  box_line_paint(p, QPointF(5, 5), segments, 2);
  p.end();
  int count = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) count += qAlpha(im.pixel(x, y)) > 0;
  return count;
}

TEST(BoxLinePaint, StopsAtTheEndMarker) {
  EXPECT_EQ(painted({}), 0);
  EXPECT_EQ(painted({end_marker(), line({0, 10}, {30, 10})}), 0);
  const int one = painted({line({0, 10}, {30, 10})});
  EXPECT_GT(one, 0);
  // The last line lies 20 pixels below the first, too far to share pixels at width 2, so painting
  // it would raise the count above `one`.
  EXPECT_EQ(painted({line({0, 10}, {30, 10}), end_marker(), line({0, 30}, {30, 30})}), one);
}

TEST(BoxLinePaint, CornerRunsArmCurveArm) {
  BoxLineSegment corner;
  corner.kind = 1;
  corner.color = kWhite;
  // ┌ with the curve between (10, 20)…(20, 10): arm up from the bottom, then right.
  corner.points = {PointF{10, 40}, PointF{10, 20}, PointF{10, 15},
                   PointF{15, 10}, PointF{20, 10}, PointF{40, 10}};
  const QPainterPath path = [&] {
    BoxPath b;
    b.kind = BoxPath::Kind::Corner;
    for (std::size_t i = 0; i < 6; ++i) b.points[i] = corner.points[i];
    return box_path(b, QPointF(5, 5));
  }();
  // Element 0 is the path's opening move: (10, 40) plus the origin (5, 5) gives (15, 45).
  EXPECT_EQ(path.elementAt(0), QPointF(15, 45));
  EXPECT_EQ(path.currentPosition(), QPointF(45, 15));
  // The corner's straight arms alone are 20 + 20 long against the line's 30.
  EXPECT_GT(painted({corner}), painted({line({0, 10}, {30, 10})}));
}

}  // namespace
}  // namespace korvo::gui::terminal
