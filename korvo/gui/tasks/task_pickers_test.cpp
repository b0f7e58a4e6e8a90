// The compose form's pickers in a window on the test shell: the open list's hundred rows and
// the count of the rest, a press on the open trigger, and a list near the window's right edge.
#include "korvo/gui/tasks/task_pickers.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>

#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/task_compose_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::ComposePage;

TEST(TaskCompose, AnOpenListDrawsAHundredRowsAndCountsTheRest) {
  const struct {
    std::size_t tasks;
    bool more;
  } kCases[] = {{150, true}, {100, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tasks);
    ComposePage p(c.tasks);
    p.click("korvo-tasks-new");
    p.click("korvo-task-picker-Deps");
    ASSERT_TRUE(p.shown("korvo-task-dropdown"));
    EXPECT_TRUE(p.shown("korvo-task-option-99"));
    EXPECT_FALSE(p.shown("korvo-task-option-100"));
    EXPECT_EQ(p.shown("korvo-task-more"), c.more);
    if (c.more) {
      EXPECT_EQ(p.w.window.text("korvo-task-more"), "…50 more · type to filter");
    }
    p.state().picker_highlight = 99;
    p.key("down");
    EXPECT_EQ(p.state().picker_highlight, c.more ? 100u : 99u);
  }
}

TEST(TaskCompose, APressOnTheOpenTriggerClosesItAndTheNextClickOpensIt) {
  ComposePage p;
  p.click("korvo-tasks-new");
  p.click("korvo-task-picker-Workspace");
  ASSERT_TRUE(p.shown("korvo-task-dropdown"));
  p.key("w");
  EXPECT_EQ(p.w.window.text("korvo-task-filter"), "Filter: w");
  p.click("korvo-task-picker-Workspace");
  EXPECT_FALSE(p.shown("korvo-task-dropdown"));
  EXPECT_EQ(p.state().picker_query, "");
  p.click("korvo-task-picker-Workspace");
  EXPECT_TRUE(p.shown("korvo-task-dropdown"));
  p.click("korvo-task-option-1");
  EXPECT_FALSE(p.shown("korvo-task-dropdown"));
  EXPECT_EQ(p.w.window.text("korvo-task-picker-Workspace"), "ws-w2");
}

// The list of a trigger near the window's right edge is moved left to stay 8 px inside, and is
// painted there.
TEST(TaskCompose, AListNearTheRightEdgeStaysEightPixelsInside) {
  ComposePage p(3, QSizeF(900, 700));
  p.click("korvo-tasks-new");
  std::string rightmost;
  for (const char* id : {"korvo-task-picker-Machine", "korvo-task-picker-Workspace",
                         "korvo-task-picker-Deps", "korvo-task-picker-Paths"}) {
    if (rightmost.empty() || p.w.window.bounds(id)->left() > p.w.window.bounds(rightmost)->left()) {
      rightmost = id;
    }
  }
  const QImage closed = p.w.window.render_image(1.0, Qt::white);
  p.click(rightmost);
  const auto trigger = p.w.window.bounds(rightmost);
  const auto list = p.w.window.bounds("korvo-task-dropdown");
  ASSERT_TRUE(trigger && list);
  ASSERT_GT(trigger->left() + 260, 900 - 8) << "the trigger must sit near the edge";
  EXPECT_DOUBLE_EQ(list->right(), 900 - 8);
  EXPECT_DOUBLE_EQ(list->width(), 260);
  EXPECT_DOUBLE_EQ(list->top(), trigger->top() + 28);
  p.f.clock.advance(500ms);  // past the list's fade-in
  p.w.redraw();
  const QImage open = p.w.window.render_image(1.0, Qt::white);
  // The list's right border.
  const QPoint inside(static_cast<int>(list->right()) - 1, static_cast<int>(list->center().y()));
  EXPECT_NE(open.pixel(inside), closed.pixel(inside)) << "the list is painted at its bounds";
  const QPoint margin(900 - 4, inside.y());
  EXPECT_EQ(open.pixel(margin), closed.pixel(margin)) << "and not in the margin";
}

}  // namespace
}  // namespace korvo::gui
