// The playground's task sections in the harness: the nine state chips in table order with the
// task pages' glyphs, the board's two links meeting at the selected card, and the rows.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/task_status_look.h"
#include "korvo/gui/ui_playground/playground_test_page.h"

namespace korvo::gui::ui_playground {
namespace {

using testing::DisplayPage;

// A 13 point glyph becomes 52 by 52 pixels, and a square of 0.25 points is exactly one pixel,
// which the single-point samples below rely on.
constexpr double kDpr = 4;  // glyphs and curves are compared at four pixels per point

// How far each pixel of `r` (in points) has gone from `bg` towards `ink`: 0 bare, 1 fully inked.
std::vector<double> coverage(const QImage& image, QRectF r, style::Rgba bg, style::Rgba ink) {
  // The origin is rounded to the nearest pixel and the size is cut down, so a side under 0.25
  // points would give an empty result. Callers that take front() pass 0.25, which is one pixel.
  const QRect px(QPoint(int(std::lround(r.left() * kDpr)), int(std::lround(r.top() * kDpr))),
                 QSize(int(r.width() * kDpr), int(r.height() * kDpr)));
  // The channel where ink and background differ most carries the blend.
  const double d[] = {ink.r - bg.r, ink.g - bg.g, ink.b - bg.b};
  // Compares by size without the sign, since ink may be darker than its background. The pointer
  // difference turns the winner into a channel index from 0 to 2; on a tie the first channel wins.
  const int ch = int(std::max_element(d, d + 3, [](double a, double b) {
                       return std::abs(a) < std::abs(b);
                     }) - d);
  // The background's value in the chosen channel, where coverage is 0.
  const double from = ch == 0 ? bg.r : ch == 1 ? bg.g : bg.b;
  std::vector<double> out;
  // QRect's bottom() and right() are the last pixels inside it, hence the <= in both loops. The
  // values come out row by row, so two areas of equal size can be compared index by index.
  for (int y = px.top(); y <= px.bottom(); ++y) {
    for (int x = px.left(); x <= px.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const double v = ch == 0 ? c.redF() : ch == 1 ? c.greenF() : c.blueF();
      // With background 0.2, ink 0.8 and a pixel of 0.5 this is 0.3 / 0.6 = 0.5. For darker ink
      // both parts are negative and the signs cancel. Ink and background must differ in at least
      // one channel.
      out.push_back((v - from) / d[ch]);
    }
  }
  return out;
}

// Areas of different size start at 1, a full step from bare to inked, so they fail a small limit
// even when their common part agrees.
double max_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  return worst;
}

// The labels are written out again instead of being read from the table, so a changed order or
// name in the section shows up here.
TEST(PlaygroundTasks, NineChipsInTableOrderThenTheThreeCardChips) {
  DisplayPage p(13);
  const char* kLabels[] = {"Running", "Claimed", "In review", "Blocked", "Queued",
                           "Done",    "Merging", "Merged",    "Failed"};
  QRectF previous;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const std::string id = "pg-task-chip-" + std::to_string(i);
    EXPECT_EQ(p.t.text(id), kLabels[i]);
    const QRectF chip = p.bounds(id);
    // Left to right, a later line below an earlier one.
    if (i > 0) {
      // The second half covers wrapping: a chip that starts a new line is further left than the
      // one before it, but lies wholly below it.
      EXPECT_TRUE(chip.left() > previous.left() || chip.top() > previous.bottom());
    }
    previous = chip;
    const QRectF glyph = p.bounds("pg-task-glyph-" + std::to_string(i));
    EXPECT_FLOAT_EQ(glyph.width(), 13);
    EXPECT_FLOAT_EQ(glyph.height(), 13);
  }
  EXPECT_EQ(p.t.text("pg-chip-after"), "after t1");
  EXPECT_EQ(p.t.text("pg-chip-scope"), "src/auth/** +2");
  EXPECT_EQ(p.t.text("pg-chip-branch"), "main");
}

TEST(PlaygroundTasks, QueuedIsADashedRingAndDoneAndMergedShareTheirMask) {
  DisplayPage p(13);
  // The page is scrolled before the picture is taken. Nothing scrolls or draws afterwards, so the
  // bounds read later still match the pixels.
  p.reveal("pg-task-chips");
  const QImage image = p.t.render_image(kDpr, Qt::black);
  const style::Theme t = style::default_theme();
  auto glyph = [&](int i) { return p.bounds("pg-task-glyph-" + std::to_string(i)); };
  // Each glyph is measured against its own ink, which removes the colour and leaves the shape.
  // That is what lets a glyph in ok be compared with one in branch.
  const std::vector<double> done = coverage(image, glyph(5), t.panel, t.ok);
  const std::vector<double> merged = coverage(image, glyph(7), t.panel, t.branch);
  EXPECT_LT(max_difference(done, merged), 0.1) << "one check mark, two colours";
  EXPECT_GT(*std::max_element(done.begin(), done.end()), 0.9) << "drawn in ok";
  EXPECT_GT(*std::max_element(merged.begin(), merged.end()), 0.9) << "drawn in branch";
  // Around Queued's ring (radius 9 of 24) some points are inked and some are gaps; Done's ring
  // is whole.
  auto ring_inked = [&](int i, style::Rgba ink) {
    const QRectF g = glyph(i);
    int n = 0;
    for (int k = 0; k < 48; ++k) {
      // Walks the circle in 48 steps of 7.5 degrees. For a 13 point glyph the radius is 13 * 9 /
      // 24 = 4.875 points.
      const double a = k * 2 * M_PI / 48, r = g.width() * 9 / 24;
      const QRectF dot(g.center() + QPointF(r * std::cos(a), r * std::sin(a)), QSizeF(0.25, 0.25));
      // The comparison adds 1 for a point that is more than half inked.
      n += coverage(image, dot, t.panel, ink).front() > 0.5;
    }
    return n;
  };
  EXPECT_EQ(ring_inked(5, t.ok), 48);
  const int queued = ring_inked(4, t.muted);
  // Wide limits on purpose: they tell a dashed ring from a whole or an empty one without fixing
  // the dash lengths.
  EXPECT_GT(queued, 10);
  EXPECT_LT(queued, 40);
  // Nothing inside the dashed ring.
  const std::vector<double> inside = coverage(
      image, QRectF(glyph(4).center() - QPointF(2, 2), QSizeF(4, 4)), t.panel, t.muted);
  // The corners of the 4 by 4 square are about 2.83 points from the centre, well inside the ring's
  // 4.875, so the ring's own stroke isn't sampled.
  EXPECT_LT(*std::max_element(inside.begin(), inside.end()), 0.1);
}

TEST(PlaygroundTasks, BothLinksEndAtTheSelectedCardTheSecondDashedAndFainter) {
  DisplayPage p(13);
  p.reveal("pg-board");
  const QRectF canvas = p.bounds("pg-board");
  EXPECT_FLOAT_EQ(canvas.width(), 364);
  EXPECT_FLOAT_EQ(canvas.height(), 128);
  const QRectF c = p.bounds("pg-board-c");
  // Ties the card's real position to the end point written into the links; moving one without the
  // other fails here.
  EXPECT_EQ(QPointF(c.left(), c.center().y()) - canvas.topLeft(), QPointF(214, 28));
  EXPECT_EQ(p.bounds("pg-board-a").size(), QSizeF(150, 56));
  EXPECT_EQ(p.bounds("pg-board-b").topLeft() - canvas.topLeft(), QPointF(0, 72));

  const QImage image = p.t.render_image(kDpr, Qt::black);
  const style::Theme t = style::default_theme();
  // Where each curve runs, from the layer's own shapes, sampled clear of the shared end.
  auto along = [&](style::Connector link) {
    // The width must equal the board's connector width, 1.5, for the computed curve to lie on the
    // painted one.
    const style::ConnectorShape s = style::connector_shape(link, 1.5f);
    std::vector<double> inks;
    for (int k = 0; k <= 40; ++k) {
      // Takes 41 samples with u from 0.1 to 0.6, so the last part of the curve, where the two
      // links come together, is left out.
      const double u = 0.1 + 0.5 * k / 40, v = 1 - u;
      // The cubic Bézier formula written out; u = 0 gives the start and u = 1 the base.
      const QPointF at = v * v * v * s.start + 3 * v * v * u * s.control1 +
                         3 * v * u * u * s.control2 + u * u * u * s.base;
      // The shape is in board coordinates and the picture in window coordinates, so the board's
      // corner is added.
      inks.push_back(coverage(image, QRectF(canvas.topLeft() + at, QSizeF(0.25, 0.25)),
                              t.panel, t.muted)
                         .front());
    }
    return inks;
  };
  // The colour stays empty because just the geometry is used. The points and flags repeat those of
  // board_content and must follow them.
  const std::vector<double> solid = along({{}, {150, 28}, {214, 28}, true, false, false});
  const std::vector<double> dashed = along({{}, {150, 100}, {214, 28}, true, false, true});
  const double solid_ink = *std::min_element(solid.begin(), solid.end());
  EXPECT_GT(solid_ink, 0.5) << "unbroken, at three quarters of muted";
  EXPECT_LT(*std::min_element(dashed.begin(), dashed.end()), 0.1) << "gaps between dashes";
  // The darkest dash is held against the palest spot of the solid link, so the two ranges may not
  // even overlap.
  EXPECT_LT(*std::max_element(dashed.begin(), dashed.end()), solid_ink) << "fainter";
  // The arrowhead at the shared end is inked.
  const QRectF tip(canvas.topLeft() + QPointF(212, 27.75), QSizeF(0.25, 0.25));
  // This pixel is 2 points left of the card's edge at x = 214 and next to the line y = 28, where
  // both links arrive.
  EXPECT_GT(coverage(image, tip, t.panel, t.muted).front(), 0.4);
}

TEST(PlaygroundTasks, TheRowsAndTheBoardArePicturesThatSquareOffWithTheRadius) {
  // The radius is shared by the whole process and read when the page is built, so it is set before
  // the page is made and put back below for later tests.
  style::set_corner_radius(0, false);
  DisplayPage p(13);
  for (const char* id : {"pg-machine-row", "pg-nav-mission", "pg-nav-orchestration"}) {
    const korvo_ui::Style* s = p.t.window().painted_style_of(id);
    ASSERT_TRUE(s) << id;
    EXPECT_EQ(s->radii.top_left, 0) << id;
  }
  style::set_corner_radius(style::kDefaultCornerRadius, false);
  // Clicks are judged by the status line, which must still hold this text after each of them.
  const std::string before = p.t.text("korvo-ui-playground-status").value_or("");
  for (const char* id : {"pg-machine-row", "pg-nav-orchestration", "pg-board-c"}) {
    p.reveal(id);
    p.t.click(id);
    p.t.draw();
    EXPECT_EQ(p.t.text("korvo-ui-playground-status"), before) << id << " is a picture";
  }
  // text() joins the texts inside an element in order and without separators, so this also fixes
  // the order of the row's parts.
  EXPECT_EQ(p.t.text("pg-machine-row"), "devboxdev@devboxonlineDisableRemove");
}

}  // namespace
}  // namespace korvo::gui::ui_playground
