// The sidebar's entries of the work pages: their rows after the other quick links, one page at a
// time, each page fading in under its own id, and the split with the panes kept across them.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/automations/automations_window_state.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/left_sidebar/sidebar_test_support.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_ui/action.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::ShellFixture;
using testing::SidebarWindow;

// The expected order from top to bottom as well as the set of ids, since the first test compares
// the whole vector with what top_down finds.
const std::vector<std::string> kLinks = {"korvo-overview",   "korvo-search",        "korvo-stats",
                                         "korvo-tasks",      "korvo-orchestration", "korvo-mission",
                                         "korvo-automations"};
// Paired with kLinks by index, so an entry added to one needs its partner at the same place in the
// other: kLabels[3], "Tasks", belongs to "korvo-tasks".
const std::vector<std::string> kLabels = {"Home",          "Search",          "Insights",   "Tasks",
                                          "Orchestration", "Mission Control", "Automations"};

// A page's own content may carry the same id as its link: the link is the sidebar column's.
std::string link(std::string_view id) { return "korvo-sidebar-content/" + std::string(id); }

// A click on a link, and the frame it leads to.
void follow(SidebarWindow& s, std::string_view id) {
  s.w.window.click(link(id));
  // The click changes the view's state; bounds and styles read afterwards come from a drawn frame,
  // hence the redraw.
  s.w.redraw();
}

TEST(SidebarWorkLinks, FollowInsightsInRowsOf28PxAndGoWithTheQuickLinks) {
  ShellFixture f;
  SidebarWindow s(f);
  // An ASSERT, because the loop below dereferences the bounds of each link.
  ASSERT_EQ(s.top_down(kLinks), kLinks);
  for (std::size_t i = 0; i < kLinks.size(); ++i) {
    SCOPED_TRACE(kLinks[i]);
    EXPECT_EQ(s.w.window.text(link(kLinks[i])), kLabels[i]);
    EXPECT_FLOAT_EQ(s.w.window.bounds(link(kLinks[i]))->height(), 28);
  }

  s.w.view->settings.quick_links = false;
  s.w.redraw();
  EXPECT_TRUE(s.top_down(kLinks).empty());
}

TEST(SidebarWorkLinks, OpenOnePageAtATimeEachFadingInUnderItsOwnId) {
  ShellFixture f;
  SidebarWindow s(f);
  KorvoView& v = *s.w.view;
  auto& tasks = v.pages.get<tasks::TasksWindow>();

  follow(s, "korvo-tasks");
  EXPECT_EQ(shown_page_id(v), "korvo-page-tasks");
  // Tasks and Orchestration share one TasksWindow, and board tells which of the two is shown.
  EXPECT_FALSE(tasks.board);
  follow(s, "korvo-mission");
  EXPECT_EQ(shown_page_id(v), "korvo-page-mission");
  EXPECT_FALSE(tasks.open) << "Tasks closed as Mission Control opened";

  // Opened directly on the state, not through a link, to show that following a link also closes a
  // page the sidebar did not open.
  v.pages.get<settings_page::SettingsWindow>().open = true;
  s.w.redraw();
  follow(s, "korvo-automations");
  EXPECT_EQ(shown_page_id(v), "korvo-page-automations");
  EXPECT_FALSE(v.pages.get<settings_page::SettingsWindow>().open);
  EXPECT_FALSE(v.pages.get<mission::MissionWindow>().open);

  follow(s, "korvo-tasks");
  // Lets the fade of Tasks finish at opacity 1, so that the 0 found on the board below can only
  // come from a new fade.
  f.clock.advance(500ms);
  s.w.redraw();
  ASSERT_TRUE(s.w.style_of("korvo-page-tasks"));
  EXPECT_FLOAT_EQ(s.w.style_of("korvo-page-tasks")->opacity_factor, 1);
  follow(s, "korvo-orchestration");
  EXPECT_TRUE(tasks.open && tasks.board);
  EXPECT_FALSE(v.pages.get<automations::AutomationsWindow>().open);
  EXPECT_FALSE(s.w.window.bounds("korvo-page-tasks"));
  ASSERT_TRUE(s.w.style_of("korvo-page-orchestration"));
  // The clock has not moved since the click, so a fade that starts now still stands at its first
  // value.
  EXPECT_FLOAT_EQ(s.w.style_of("korvo-page-orchestration")->opacity_factor, 0)
      << "the board fades in afresh";
}

TEST(SidebarWorkLinks, TheSplitBesideThePanesStaysFromTasksToTheBoard) {
  ShellFixture f;
  SidebarWindow s(f);
  KorvoView& v = *s.w.view;
  // True when both areas are drawn and the panes begin exactly where the page ends; a missing area
  // counts as false instead of being dereferenced.
  const auto page_beside_panes = [&] {
    const auto page = s.w.window.bounds("korvo-work-page");
    const auto panes = s.w.window.bounds("korvo-pane-area");
    return page && panes && panes->left() == page->right();
  };
  follow(s, "korvo-tasks");
  // Checked before the split, so that the pane area found later is known to come from the action.
  EXPECT_FALSE(s.w.window.bounds("korvo-pane-area")) << "the page alone";
  ASSERT_TRUE(s.w.window.window().dispatch_action(korvo_ui::AnyAction::of(keys::SplitVertical{})));
  s.w.redraw();
  EXPECT_EQ(v.split_axis, SplitAxis::SideBySide);
  EXPECT_TRUE(page_beside_panes());

  // No second split is dispatched here: the axis and the layout must survive the change of page by
  // themselves.
  follow(s, "korvo-orchestration");
  EXPECT_EQ(shown_page_id(v), "korvo-page-orchestration");
  EXPECT_EQ(v.split_axis, SplitAxis::SideBySide);
  EXPECT_TRUE(page_beside_panes());
}

}  // namespace
}  // namespace korvo::gui
