/*
 * Checks how splitter drags change sizes and when those sizes are saved. The SplitterTracker tests
 * send mouse events to a real root window and look at the view's settings, in places also at the
 * database. The FollowSplitters tests call the two functions directly on plain state, which lets
 * them use fractions of a pixel and chosen panel widths.
 */
#include "korvo/gui/right_sidebar/splitter_tracker.h"

#include <gtest/gtest.h>

#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_db/db.h"

namespace korvo::gui {
namespace {

using korvo_ui::MouseButton;
using testing::RootWindow;
using testing::ShellFixture;

// The right sidebar's width as the ui_state document of korvo.db holds it.
std::optional<double> stored_sidebar_width(const std::filesystem::path& dir) {
  // Reads the database itself, so the result shows what was written and not what the view
  // remembers. A missing document or layout gives nullopt, while a layout without the width gives
  // -1, so neither can pass for a real width.
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  if (!doc || !doc->has_value()) return std::nullopt;
  const auto json = korvo_client::parse_json_or_discarded(**doc);
  if (!json.contains("layout")) return std::nullopt;
  return json["layout"].value("right_sidebar_width", -1.0);
}

// Presses the right sidebar's handle at `x`, as its press does, from a width of `width`.
void press_handle(RootWindow& w, float x, float width) {
  // The width has to be set before the resize begins, as the drag starts from it.
  w.view->layout_motion.width = width;
  w.view->layout_motion.begin_resize(x, w.window.app().now());
}

TEST(SplitterTracker, TheRightSidebarStopsAtSixtyPercentAndItsWidthSurvivesTheNextTick) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  press_handle(w, 900, 360);
  // Asks for 360 + (900 + 100) = 1360, which is cut to 60 % of 1200 = 720. The pointer is outside
  // the window, so this also shows that the drag goes on there.
  w.window.mouse_move_to(QPointF(-100, 400), MouseButton::Left);
  EXPECT_FLOAT_EQ(w.view->layout_motion.width, 720);
  w.window.mouse_up_at(QPointF(-100, 400));
  EXPECT_FALSE(w.view->layout_motion.resize_drag);
  EXPECT_EQ(stored_sidebar_width(f.config_dir()), 720);

  // The tick is where old sizes could come back from the shared settings, so the width is checked
  // again after it, and once more in a second window on the same fixture.
  f.tick(w.view);
  EXPECT_FLOAT_EQ(w.view->settings.right_sidebar_width, 720) << "the shared copy took it";
  EXPECT_EQ(stored_sidebar_width(f.config_dir()), 720);
  RootWindow other(f, QSizeF(1200, 800));
  EXPECT_FLOAT_EQ(other.view->settings.right_sidebar_width, 720);
}

TEST(SplitterTracker, ANarrowWindowKeepsTheSidebarAtItsLeastWidth) {
  ShellFixture f;
  RootWindow w(f, QSizeF(400, 800));
  // 60 % of 400 is 240, below the minimum of 300, so the range shrinks to one value. The moves ask
  // for 1100, 300, 110 and -700, and all must end at 300.
  for (float to : {-600.0f, 200.0f, 390.0f, 1200.0f}) {
    press_handle(w, 200, 300);
    w.window.mouse_move_to(QPointF(to, 100), MouseButton::Left);
    w.window.mouse_up_at(QPointF(to, 100));
    EXPECT_FLOAT_EQ(w.view->settings.right_sidebar_width, 300) << "to " << to;
  }
}

TEST(SplitterTracker, OnlyALeftReleaseEndsADrag) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  press_handle(w, 900, 360);
  w.window.mouse_move_to(QPointF(850, 400), MouseButton::Left);
  for (MouseButton b : {MouseButton::Right, MouseButton::Middle}) {
    w.window.mouse_up_at(QPointF(850, 400), b);
    EXPECT_TRUE(w.view->layout_motion.resize_drag);
  }
  // The live width is already 410 here, but settings change only when the drag ends.
  EXPECT_FLOAT_EQ(w.view->settings.right_sidebar_width, 0) << "nothing saved yet";
  w.window.mouse_up_at(QPointF(850, 400));
  EXPECT_FALSE(w.view->layout_motion.resize_drag);
  EXPECT_FLOAT_EQ(w.view->settings.right_sidebar_width, 410);
}

TEST(FollowSplitters, SmallMovesOfAListStoreNothingButASidebarMoveIsKeptWithoutAFrame) {
  LayoutMotion motion;
  SplitterState s;
  s.diff_list_height = 200;
  s.diff_list_drag = ListDrag{100, 200};
  // The list would become 200.3, a change below the redraw step, so the old height stays.
  EXPECT_FALSE(right_sidebar::follow_splitters(motion, s, QPointF(0, 100.3), QSizeF(1200, 800)));
  EXPECT_FLOAT_EQ(s.diff_list_height, 200);
  settings::Settings saved;
  EXPECT_TRUE(right_sidebar::end_splitter_drags(motion, s, saved));
  EXPECT_FLOAT_EQ(saved.diff_list_height, 200) << "the unchanged height is saved";

  motion.width = 400;
  motion.resize_drag = std::make_pair(800.0f, 400.0f);
  // The list's drag has ended, so only the sidebar moves: 400 + (800 - 799.7) = 400.3. It is
  // stored although no redraw is asked for.
  EXPECT_FALSE(right_sidebar::follow_splitters(motion, s, QPointF(799.7, 0), QSizeF(1200, 800)));
  EXPECT_FLOAT_EQ(motion.width, 400.3f);
  EXPECT_TRUE(right_sidebar::end_splitter_drags(motion, s, saved));
  EXPECT_FLOAT_EQ(saved.right_sidebar_width, 400.3f);
  EXPECT_FALSE(right_sidebar::end_splitter_drags(motion, s, saved)) << "nothing left to end";
}

TEST(FollowSplitters, ListSizesKeepToTheirRanges) {
  LayoutMotion motion;
  SplitterState s;
  s.changes_panel_width = 500;
  s.diff_list_width_drag = ListDrag{300, 240};
  s.git_list_height = 100;
  s.git_list_drag = ListDrag{50, 100};
  // The width asks for 240 + 600 = 840 and is held to 180; the height asks for 100 + 1950 = 2050
  // and is held to 480.
  EXPECT_TRUE(right_sidebar::follow_splitters(motion, s, QPointF(900, 2000), QSizeF(1200, 800)));
  EXPECT_EQ(s.diff_list_width, 180) << "a 500 px panel leaves the list 180 to 180";
  EXPECT_FLOAT_EQ(s.git_list_height, 480) << "60 % of 800";
  // Still measured from the press at 50, not from the 480 just reached: 100 - 2050 = -1950, which
  // is raised to the minimum of 64. The width asks for 240 - 300 = -60 and stays at 180.
  right_sidebar::follow_splitters(motion, s, QPointF(0, -2000), QSizeF(1200, 800));
  EXPECT_FLOAT_EQ(s.git_list_height, 64);
  settings::Settings saved;
  right_sidebar::end_splitter_drags(motion, s, saved);
  EXPECT_FLOAT_EQ(saved.diff_list_width, 180);
  EXPECT_FLOAT_EQ(saved.git_list_height, 64);
}

}  // namespace
}  // namespace korvo::gui
