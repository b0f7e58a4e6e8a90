/*
 * Draws the whole page through PageFixture and checks the result by element ids, visible texts,
 * bounds and, where colour matters, rendered pixels. A test sets the fixture's fields and draws
 * again, because the tree is rebuilt from those fields. Clicks are checked through the words the
 * fixture's listeners log, and settle() carries the side pane's spring to its end.
 */
#include "korvo/gui/tasks/page_render.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>

#include "korvo/gui/style/springs.h"
#include "korvo/gui/style/task_status_look.h"
#include "korvo/gui/tasks/render_test_support.h"
#include "korvo_ui/svg.h"

namespace korvo::gui::tasks {
namespace {

using testing::kNow;
using testing::PageFixture;
using testing::task;

// Pixels inside `id`'s bounds within a small distance of `color`.
int pixels_near(PageFixture& f, std::string_view id, const style::Rgba& color) {
  const QImage image = f.t.render_image();
  const auto bounds = f.t.bounds(id);
  // Distinguishes a missing element from one without matching pixels. A `> 0` check cannot tell
  // the two apart, so callers should make sure the element exists first.
  if (!bounds) return -1;
  int count = 0;
  // Rounds the bounds outward to whole pixels, then clips them to the image so that pixelColor is
  // not asked for a point outside it.
  const QRect r = bounds->toAlignedRect().intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 200) continue;
      // Channels run from 0 to 1, so 0.06 allows about 15 of 255 steps on each of the three.
      if (std::abs(c.redF() - color.r) < 0.06 && std::abs(c.greenF() - color.g) < 0.06 &&
          std::abs(c.blueF() - color.b) < 0.06) {
        ++count;
      }
    }
  }
  return count;
}

// The group headers draw the kit's task glyphs, the ones every page shares: each header's glyph
// inks the pixels the kit's drawing covers, in the status's colour.
TEST(TasksPageRender, GroupHeadersDrawTheKitsTaskGlyphs) {
  PageFixture f;
  for (TaskStatus s : {TaskStatus::Queued, TaskStatus::Done, TaskStatus::Merged}) {
    f.tasks.push_back(task(std::string(status_word(s)), s));
  }
  f.t.draw();
  // Four image pixels per layout pixel, so the thin strokes of a small glyph cover enough pixels
  // to compare.
  constexpr double kDpr = 4;
  const QImage image = f.t.render_image(kDpr, Qt::black);
  for (TaskStatus s : {TaskStatus::Queued, TaskStatus::Done, TaskStatus::Merged}) {
    SCOPED_TRACE(status_word(s));
    const QRectF glyph = f.t.bounds("korvo-tasks-glyph-" + std::string(status_word(s))).value();
    const QPoint origin((glyph.topLeft() * kDpr).toPoint());
    // The glyph is taken to be square; its height is not read.
    const int side = int(glyph.width() * kDpr);
    // Drawn at the same pixel size as the header's glyph. Only the alpha of this drawing is used,
    // as the share of each pixel the glyph covers.
    const QImage kit = korvo_ui::rasterize_svg(*style::task_status_icon_svg(s), QSize(side, side),
                                               korvo_ui::rgb(0xffffff));
    const QColor bg = image.pixelColor(origin);  // the corner lies outside the ring
    const style::Rgba ink = style::task_status_color(s, f.theme);
    const QColor inked = QColor::fromRgbF(ink.r, ink.g, ink.b);
    double worst = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const QColor c = image.pixelColor(origin + QPoint(x, y));
        // How far the pixel went from the background towards the status colour, read on the
        // channel where the two differ most.
        const double ink_c[] = {inked.redF(), inked.greenF(), inked.blueF()};
        const double bg_c[] = {bg.redF(), bg.greenF(), bg.blueF()};
        const double px_c[] = {c.redF(), c.greenF(), c.blueF()};
        int ch = 0;
        for (int k = 1; k < 3; ++k) {
          if (std::abs(ink_c[k] - bg_c[k]) > std::abs(ink_c[ch] - bg_c[ch])) ch = k;
        }
        // With a background of 0.1, an ink of 0.9 and a pixel of 0.5 this gives 0.4 / 0.8 = 0.5,
        // to be compared with the kit's alpha. Taking the channel with the widest gap keeps the
        // divisor away from zero, provided the ink differs from the background.
        const double cover = (px_c[ch] - bg_c[ch]) / (ink_c[ch] - bg_c[ch]);
        worst = std::max(worst, std::abs(cover - kit.pixelColor(x, y).alphaF()));
      }
    }
    // The worst pixel decides, so one misplaced stroke fails the check, while smoothed edges may
    // differ by up to a quarter of a pixel's cover.
    EXPECT_LT(worst, 0.25);
  }
}

TEST(TasksPageRender, GroupsInStatusOrderWithTheBareTaskUnderQueued) {
  PageFixture f;
  for (TaskStatus s : kGroupOrder) f.tasks.push_back(task(std::string(status_word(s)), s));
  f.tasks.push_back(task("bare", std::nullopt));
  f.t.draw();
  // The ids come back in the frame's node order, so this compares the order of the headers as well
  // as the set.
  EXPECT_EQ(f.ids_starting("korvo-tasks-group-"),
            (std::vector<std::string>{
                "korvo-tasks-group-running", "korvo-tasks-group-claimed",
                "korvo-tasks-group-review", "korvo-tasks-group-blocked",
                "korvo-tasks-group-queued", "korvo-tasks-group-done", "korvo-tasks-group-merging",
                "korvo-tasks-group-merged", "korvo-tasks-group-failed"}));
  // The bare task's row sits between the queued header and the done header.
  const double bare = f.t.bounds("korvo-task-bare")->top();
  EXPECT_GT(bare, f.t.bounds("korvo-tasks-group-queued")->top());
  EXPECT_LT(bare, f.t.bounds("korvo-tasks-group-done")->top());
  EXPECT_TRUE(f.shows("In review"));
  EXPECT_TRUE(f.shows("7 open")) << "the bare task counts as open";

  // The two views split the nine groups into six and three. The header's 7 is one task for each of
  // the six, plus the bare one.
  const struct {
    TaskFilter filter;
    std::size_t groups;
  } kCases[] = {{TaskFilter::Active, 6}, {TaskFilter::Closed, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(filter_label(c.filter));
    f.page.filter = c.filter;
    f.t.draw();
    EXPECT_EQ(f.ids_starting("korvo-tasks-group-").size(), c.groups);
  }
  // The page has a task here but the filter hides it, so the list's own message shows and the
  // empty page's button must not.
  f.tasks = {task("a", TaskStatus::Running)};
  f.page.filter = TaskFilter::Closed;
  f.t.draw();
  EXPECT_TRUE(f.shows("Nothing in this view"));
  EXPECT_FALSE(f.t.bounds("korvo-tasks-empty-new"));
}

TEST(TasksPageRender, EmptyAndSkeletonStates) {
  for (bool board : {false, true}) {
    SCOPED_TRACE(board);
    PageFixture f;
    f.board = board;
    f.t.draw();
    EXPECT_TRUE(f.t.bounds("korvo-tasks-empty-new"));
    EXPECT_TRUE(f.shows("No tasks yet"));
    EXPECT_TRUE(f.shows(board ? "Orchestration" : "Tasks"));
    // The filter buttons stand for the whole filter row, which the board's header leaves out.
    EXPECT_EQ(f.t.bounds("korvo-tasks-view-All").has_value(), !board);
  }
  // A task is present and a filter is set, yet loading must win over both.
  PageFixture f;
  f.loading = true;
  f.page.filter = TaskFilter::Closed;
  f.tasks = {task("a", TaskStatus::Running)};
  f.t.draw();
  // The 32 px are the skeleton rows' padding, 1 rem of 16 px on either side.
  const float row = f.width_of("korvo-tasks-main") - 32;
  const float widths[] = {0.46f, 0.62f, 0.38f, 0.55f, 0.42f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(f.width_of("korvo-tasks-skeleton-" + std::to_string(i)), widths[i] * row, 1) << i;
  }
  EXPECT_FALSE(f.t.bounds("korvo-task-a"));
}

TEST(TasksPageRender, RowsShowPillsPaneAndAge) {
  PageFixture f;
  Task t1 = task("t1", TaskStatus::Queued);
  Task t2 = task("t2", TaskStatus::Queued);
  // Where a row has several dependencies or paths, its pill names the first and counts the rest:
  // two give "+1", three give "+2".
  t2.deps = {"t1", "t0"};
  t2.paths = {"src", "docs", "tests"};
  t2.assignee = 7;
  // 300 seconds are 5 minutes, hence "5m"; t1 keeps the age that task() gives it.
  t2.updated = kNow - 300;
  f.tasks = {t1, t2};
  f.t.draw();
  EXPECT_TRUE(f.shows("after t1 +1"));
  EXPECT_TRUE(f.shows("src +2"));
  EXPECT_TRUE(f.shows("pane 7"));
  EXPECT_TRUE(f.shows("5m"));
  EXPECT_TRUE(f.shows("now")) << "t1 was updated 30 s ago";
  EXPECT_FALSE(f.t.bounds("korvo-task-gauge-t2")) << "only running tasks show their context";
}

TEST(TasksPageRender, GaugeWarnsFromEightyFivePercent) {
  const style::Theme theme = style::default_theme();
  // The two values on either side of the threshold. Both colours are checked each time, so a gauge
  // that mixed them would fail too.
  const struct {
    std::uint8_t context;
    bool alert;
  } kCases[] = {{85, true}, {84, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.context));
    PageFixture f;
    Task t3 = task("t3", TaskStatus::Running);
    t3.context = c.context;
    f.tasks = {t3};
    f.t.draw();
    ASSERT_TRUE(f.t.bounds("korvo-task-gauge-t3"));
    EXPECT_EQ(pixels_near(f, "korvo-task-gauge-t3", theme.alert) > 0, c.alert);
    EXPECT_EQ(pixels_near(f, "korvo-task-gauge-t3", theme.accent) > 0, !c.alert);
  }
}

TEST(TasksPageRender, ClicksReachTheListeners) {
  PageFixture f;
  f.tasks = {task("t1", TaskStatus::Running)};
  f.t.draw();
  // The listeners only write to the log, so none of these clicks changes the page's filter or its
  // folded groups.
  f.t.click("korvo-tasks-view-Active");
  f.t.click("korvo-tasks-group-running");
  f.t.click("korvo-task-t1");
  f.t.click("korvo-tasks-new");
  EXPECT_EQ(f.requests.log, (std::vector<std::string>{"filter Active", "group running",
                                                      "row t1", "new"}));
  // Folded by hand, since the click on the header above was merely logged.
  f.page.collapsed.insert(TaskStatus::Running);
  f.t.draw();
  EXPECT_TRUE(f.t.bounds("korvo-tasks-group-running"));
  EXPECT_FALSE(f.t.bounds("korvo-task-t1")) << "a collapsed group shows its header only";
}

TEST(TasksPageRender, SidePaneWidthsAndSpring) {
  PageFixture f;
  f.tasks = {task("t1", TaskStatus::Queued)};
  f.t.draw();
  EXPECT_FALSE(f.t.bounds("korvo-tasks-side"));
  // Opening: at 0.21 s the pane shows the spring's closed-form share of its width.
  f.page.selected = "t1";
  f.t.draw();
  EXPECT_TRUE(f.animating);
  f.t.advance(std::chrono::milliseconds(210));
  f.t.draw();
  // 210 ms is the middle of the spring's run, hence spring_ease(0.5); 400 is 13 + 387, the
  // detail's full width.
  EXPECT_NEAR(f.width_of("korvo-tasks-side"), style::spring_ease(0.5f) * 400, 0.5);
  f.settle();
  EXPECT_FALSE(f.animating);
  EXPECT_FLOAT_EQ(f.width_of("korvo-tasks-side"), 400);
  EXPECT_TRUE(f.t.bounds("korvo-task-detail-t1"));

  // t1 is still selected, so this also shows that the compose form wins over a selection. Its full
  // width is 13 + 447 = 460.
  f.page.compose_open = true;
  f.compose_slot = true;
  f.settle();
  EXPECT_FLOAT_EQ(f.width_of("korvo-tasks-side"), 460);
  EXPECT_TRUE(f.t.bounds("test-compose"));

  // Closing keeps the last content while it slides out, then the pane is gone.
  f.page.compose_open = false;
  // Both have to go: with t1 still selected the pane would turn to its detail instead of closing.
  f.page.selected.reset();
  f.t.draw();
  EXPECT_TRUE(f.t.bounds("test-compose"));
  f.settle();
  EXPECT_FALSE(f.t.bounds("korvo-tasks-side"));

  // Reduced motion jumps.
  f.energy = true;
  f.page.selected = "t1";
  // A single draw with no time passing must already show the full width.
  f.t.draw();
  EXPECT_FALSE(f.animating);
  EXPECT_FLOAT_EQ(f.width_of("korvo-tasks-side"), 400);
}

TEST(TasksPageRender, AnUnknownSelectionLeavesThePaneClosedAndTheStatusStripFollowsItsLine) {
  PageFixture f;
  f.tasks = {task("t1", TaskStatus::Queued)};
  // No task has this id, so settling must leave the pane shut.
  f.page.selected = "gone";
  f.settle();
  EXPECT_FALSE(f.t.bounds("korvo-tasks-side"));
  EXPECT_FALSE(f.t.bounds("korvo-tasks-status"));
  f.page.status_line = "Start t7…";
  f.t.draw();
  // 28 is the text size 13 plus 15.
  EXPECT_FLOAT_EQ(static_cast<float>(f.t.bounds("korvo-tasks-status")->height()), 28);
  EXPECT_TRUE(f.shows("Start t7…"));
}

}  // namespace
}  // namespace korvo::gui::tasks
