// korvo/gui/style/task_status_look_test.cpp — the task-state glyphs: each ring and its mark where
// the drawing puts it, Queued's dashed ring, and the check mark Done and Merged share.
#include "korvo/gui/style/task_status_look.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>
#include <numbers>

#include "korvo_ui/svg.h"

namespace korvo::gui::style {
namespace {

constexpr int kSide = 96;  // 4 px per view-box unit

QImage glyph(TaskStatus s) {
  return korvo_ui::rasterize_svg(*task_status_icon_svg(s), QSize(kSide, kSide),
                                 korvo_ui::rgb(0xffffff));
}
bool painted(const QImage& im, double x, double y) {
  return im.pixelColor(int(x * 4), int(y * 4)).alpha() > 128;
}
// How many of 72 points around the ring (radius 9) are painted.
int ring_points(const QImage& im) {
  int n = 0;
  for (int i = 0; i < 72; ++i) {
    const double a = i * 2 * std::numbers::pi / 72;
    n += painted(im, 12 + 9 * std::cos(a), 12 + 9 * std::sin(a));
  }
  return n;
}

TEST(TaskStatusLook, EachStateDrawsItsRingAndItsMark) {
  const struct {
    TaskStatus status;
    QPointF inked, bare;  // a point of the mark, a point inside the ring the mark leaves empty
  } kCases[] = {
      {TaskStatus::Running, {14.5, 12}, {9.5, 12}},   // the right half disk
      {TaskStatus::Claimed, {12, 12}, {12, 7}},       // the centre dot
      {TaskStatus::Review, {15, 8}, {9, 9}},          // three quarters, the top left open
      {TaskStatus::Blocked, {12, 16.2}, {12, 14.35}}, // the bar and its dot apart
      {TaskStatus::Done, {10.9, 14.9}, {12, 8}},
      {TaskStatus::Merging, {9, 12}, {15, 8}},
      {TaskStatus::Merged, {10.9, 14.9}, {12, 8}},
      {TaskStatus::Failed, {12, 12}, {12, 8}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    const QImage im = glyph(c.status);
    ASSERT_FALSE(im.isNull());
    EXPECT_EQ(ring_points(im), 72) << "a solid ring";
    EXPECT_TRUE(painted(im, c.inked.x(), c.inked.y()));
    EXPECT_FALSE(painted(im, c.bare.x(), c.bare.y()));
  }
}

TEST(TaskStatusLook, QueuedIsADashedRingWithNothingInside) {
  const QImage im = glyph(TaskStatus::Queued);
  const int ring = ring_points(im);
  EXPECT_GT(ring, 20);
  EXPECT_LT(ring, 60) << "gaps between the dashes";
  for (double y = 5; y <= 19; y += 1) EXPECT_FALSE(painted(im, 12, y)) << y;
}

TEST(TaskStatusLook, DoneAndMergedShareTheCheckInTheirOwnColours) {
  EXPECT_EQ(glyph(TaskStatus::Done), glyph(TaskStatus::Merged));
  EXPECT_EQ(task_status_icon_svg(TaskStatus::Done), task_status_icon_svg(TaskStatus::Done))
      << "one buffer for the program's life";
  const Theme theme = default_theme();
  EXPECT_EQ(task_status_color(TaskStatus::Done, theme), theme.ok);
  EXPECT_EQ(task_status_color(TaskStatus::Merged, theme), theme.branch);
  EXPECT_EQ(task_status_color(TaskStatus::Queued, theme), theme.muted);
}

TEST(TaskStatusLook, AStatusOutsideTheEnumLooksLikeQueued) {
  EXPECT_EQ(task_status_icon_svg(static_cast<TaskStatus>(42)),
            task_status_icon_svg(TaskStatus::Queued));
}

}  // namespace
}  // namespace korvo::gui::style
