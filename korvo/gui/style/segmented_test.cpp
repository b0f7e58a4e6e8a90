// korvo/gui/style/segmented_test.cpp — the segment looks by state, their hover, and the tray.
#include "korvo/gui/style/segmented.h"

#include <gtest/gtest.h>

#include <chrono>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::RadiusGuard;
using korvo_ui::px;

// Each case gets its own window and goes through one sequence: paint at rest, read the layout and
// style, hover, then sample the same pixel at half of the 120 ms ease and at its end.
TEST(Segment, LookAtRestAndUnderThePointerByState) {
  const Theme t = probe_theme();
  // The root's backdrop. An unselected segment has a transparent fill at rest, so the sampled
  // pixel shows this black.
  const QColor black(0, 0, 0);
  // `rest` and `hovered` are the pixels expected before the pointer arrives and once the ease has
  // ended; equal values mean the hover must leave no visible change.
  const struct {
    const char* id;
    bool selected, enabled;
    Rgba text;
    int weight;
    korvo_ui::CursorStyle cursor;
    QColor rest, hovered;
  } kCases[] = {
      {"pg-seg-control", true, true, t.window_bg, 700, korvo_ui::CursorStyle::Arrow,
       qcolor(t.accent), qcolor(t.accent)},
      {"pg-seg-view", false, true, t.fg, 400, korvo_ui::CursorStyle::Pointer, black,
       qcolor(t.panel)},
      {"pg-seg-operate", false, false, t.muted.with_alpha_scaled(0.55f), 400,
       korvo_ui::CursorStyle::Arrow, black, black},
      // Selection decides first.
      {"pg-seg-both", true, false, t.window_bg, 700, korvo_ui::CursorStyle::Arrow, qcolor(t.accent),
       qcolor(t.accent)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    korvo_ui::TestWindow w(QSizeF(200, 40));
    w.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div()
          .size_full()
          .bg(korvo_ui::rgb(0x000000))
          .flex()
          .items_start()
          .child(segment(c.id, "Operate", c.selected, c.enabled, t, 12));
    });
    // A frame has to be painted before the bounds and the painted style can be read, and this
    // image must be taken before the hover to hold the rest colour.
    QImage rest = w.render_image();
    auto b = w.bounds(c.id);
    ASSERT_TRUE(b);
    // The window is 40 px high; `items_start` on the root keeps the segment from being stretched
    // to that height.
    EXPECT_FLOAT_EQ(b->height(), 18);
    const korvo_ui::Style* s = w.window().painted_style_of(c.id);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text.color, to_hsla(c.text));
    EXPECT_EQ(s->text.font_weight, c.weight);
    // Inside the left padding, away from the rounded corners and the label.
    const int x = static_cast<int>(b->x()) + 4, y = static_cast<int>(b->center().y());
    EXPECT_EQ(color_at(rest, x, y), c.rest);
    w.hover(c.id);
    EXPECT_EQ(w.cursor(), c.cursor);
    w.render_image();  // the fill starts easing at the first frame painted under the pointer
    w.clock().advance(60ms);
    QColor mid = color_at(w.render_image(), x, y);
    // With equal end colours there is nothing in between to see. Of these cases the check applies
    // to `pg-seg-view`, which goes from black to `panel`.
    if (c.rest != c.hovered) {
      EXPECT_NE(mid, c.rest);  // easing, not jumping
      EXPECT_NE(mid, c.hovered);
    }
    // 60 + 60 ms completes the 120 ms ease, so the pixel must now match exactly.
    w.clock().advance(60ms);
    EXPECT_EQ(color_at(w.render_image(), x, y), c.hovered);
  }
}

TEST(SegmentTrack, CornersFollowTheRadiusAndTheTrayDoesNotShrink) {
  const Theme t = probe_theme();
  // Square corners and a large radius: the segments' 2G/3 gives 0 and about 10.67.
  for (float g : {0.0f, 16.0f}) {
    SCOPED_TRACE(g);
    RadiusGuard radius(g);
    korvo_ui::TestWindow w(QSizeF(300, 40));
    w.set_root_render([&](korvo_ui::Window&) {
      // The parent is narrower than the two segments together, so a tray that could shrink would
      // be squeezed to 60 px.
      return korvo_ui::div().flex().items_start().w(px(60)).child(
          segment_track(t)
              .id("tray")
              .child(segment("korvo-stats-range-7 days", "7 days", true, true, t, 12))
              .child(segment("korvo-stats-range-All time", "All time", false, true, t, 12)));
    });
    w.draw();
    auto tray = w.bounds("tray");
    auto first = w.bounds("korvo-stats-range-7 days");
    auto second = w.bounds("korvo-stats-range-All time");
    ASSERT_TRUE(tray && first && second);
    EXPECT_GT(tray->width(), 60);  // wider than its parent: it grows with its segments
    EXPECT_FLOAT_EQ(first->x() - tray->x(), 1 + 2);  // border, padding
    // The gap of 0.25 rem is 4 px with a 16 px rem.
    EXPECT_FLOAT_EQ(second->x() - first->right(), 4);
    EXPECT_FLOAT_EQ(tray->height(), 1 + 2 + 18 + 2 + 1);
    EXPECT_EQ(w.window().painted_style_of("tray")->radii.top_left, g);
    EXPECT_NEAR(w.window().painted_style_of("korvo-stats-range-7 days")->radii.top_left, 2 * g / 3,
                1e-4);
  }
}

}  // namespace
}  // namespace korvo::gui::style
