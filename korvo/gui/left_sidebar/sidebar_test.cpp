// The left sidebar's frame over the daemon's columns, its quick links, folding headers, a frame
// that repaints none of it, and its tint.
#include "korvo/gui/left_sidebar/sidebar_sections.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include "korvo/gui/left_sidebar/sidebar_test_support.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/sidebar_state.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::kSidebarColumns;
using testing::ShellFixture;
using testing::sidebar_agent;
using testing::sidebar_home;
using testing::sidebar_workspace;
using testing::SidebarWindow;

TEST(SidebarFrame, DrawnOverTheDaemonsColumnsOnlyWhileOpenAndLaidOut) {
  ShellFixture f;
  SidebarWindow s(f);
  // The sidebar is measured in the daemon's columns, so the expected widths below are multiples of
  // the cell size: 30 columns times one cell.
  const float cell = cell_size(*s.w.view);
  auto sidebar = s.w.window.bounds("korvo-sidebar");
  ASSERT_TRUE(sidebar);
  EXPECT_FLOAT_EQ(sidebar->width(), kSidebarColumns * cell);
  EXPECT_TRUE(s.w.window.bounds("korvo-sidebar-scroll"));
  // Either control satisfies the check; the test does not depend on which of them the window
  // shows.
  EXPECT_TRUE(s.w.window.bounds("korvo-pinned-button") ||
              s.w.window.bounds("korvo-sidebar-toggle"));

  // Square corners with pane gaps: the sidebar reaches 7 px over the gap.
  s.w.view->settings.pane_gaps = true;
  s.w.view->settings.corner_radius = 0;
  s.w.redraw();
  EXPECT_FLOAT_EQ(s.w.window.bounds("korvo-sidebar-content")->width(), kSidebarColumns * cell + 7);
  // The gaps stay on and just the radius changes, so the 7 extra pixels are shown to need square
  // corners as well as gaps.
  s.w.view->settings.corner_radius = 8;
  s.w.redraw();
  EXPECT_FLOAT_EQ(s.w.window.bounds("korvo-sidebar-content")->width(), kSidebarColumns * cell);

  s.w.view->left_sidebar_open = false;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-sidebar-scroll")) << "closed, the spring at rest";
  // Opened again before the layout is dropped, so that the missing layout is the one reason left
  // for the sidebar to be absent.
  s.w.view->left_sidebar_open = true;
  s.w.view->last_shell_layout.reset();
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-sidebar-scroll")) << "no layout: nothing to line up with";
}

TEST(SidebarFrame, QuickLinksOpenTheirPagesAndSearchIndexesThisComputerOnce) {
  ShellFixture f;
  SidebarWindow s(f);
  // The ids are given out of their drawn order on purpose; top_down has to sort them by position
  // to match.
  EXPECT_EQ(s.top_down({"korvo-stats", "korvo-overview", "korvo-search"}),
            (std::vector<std::string>{"korvo-overview", "korvo-search", "korvo-stats"}));
  // With agent indexing off and no machine chosen, the click on search is what puts "local" in the
  // list.
  s.w.view->settings.index_agents = false;
  s.w.view->settings.index_machines.clear();
  s.w.window.click("korvo-search");
  EXPECT_TRUE(s.w.view->pages.get<search::SearchWindow>().open);
  EXPECT_EQ(s.w.view->settings.index_machines, std::vector<std::string>{"local"});
  // A list that differs from the default, so the later check can tell "left alone" from "filled in
  // again" after the stats page opens.
  s.w.view->settings.index_machines = {"box"};
  s.w.window.click("korvo-stats");
  EXPECT_TRUE(s.w.view->pages.get<stats::StatsWindow>().open);
  EXPECT_FALSE(s.w.view->pages.get<search::SearchWindow>().open) << "one page at a time";
  EXPECT_EQ(s.w.view->settings.index_machines, std::vector<std::string>{"box"});
  s.w.window.click("korvo-overview");
  EXPECT_TRUE(s.w.view->pages.get<overview::OverviewWindow>().open);

  s.w.view->settings.quick_links = false;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-search"));
}

TEST(SidebarChrome, AHeaderClickFoldsItsSectionAndItsButtonDoesNot) {
  ShellFixture f;
  SidebarWindow s(f);
  // The row's id joins the endpoint "local" and the pane "%1", which is how the checks below find
  // it.
  s.agents({sidebar_agent("%1", "working")});
  s.w.window.click("korvo-agents-toggle");
  s.w.redraw();
  EXPECT_TRUE(s.w.view->sidebar.agents_collapsed);
  EXPECT_FALSE(s.w.window.bounds("korvo-agent-local-%1"));
  // Stops before the optional is read in the next line.
  ASSERT_TRUE(s.w.view->sidebar.last_toggled_header);
  EXPECT_EQ(s.w.view->sidebar.last_toggled_header->first, "korvo-agents-toggle");

  s.w.window.click("korvo-workspaces-open");
  s.w.redraw();
  EXPECT_FALSE(s.w.view->sidebar.workspaces_collapsed) << "the trailing button only acts";
  // The remembered header is still the agents one, so the click on the button did not also count
  // as a click on the workspaces header around it.
  EXPECT_EQ(s.w.view->sidebar.last_toggled_header->first, "korvo-agents-toggle");
  // It opened the Open Workspace dialog, which holds the window until Escape.
  EXPECT_TRUE(s.w.view->overlays.folder_picker_open);
  s.w.window.key("escape");
  s.w.redraw();

  // Two headers are clicked with no redraw in between. Workspaces folds and agents unfolds, so
  // each click changes its own section's flag alone.
  s.w.window.click("korvo-workspaces-toggle");
  s.w.window.click("korvo-agents-toggle");
  s.w.redraw();
  EXPECT_TRUE(s.w.view->sidebar.workspaces_collapsed);
  EXPECT_FALSE(s.w.view->sidebar.agents_collapsed);
  EXPECT_TRUE(s.w.window.bounds("korvo-agent-local-%1"));
  // The workspaces header was clicked in between, so this shows that the last click replaces the
  // remembered one.
  EXPECT_EQ(s.w.view->sidebar.last_toggled_header->first, "korvo-agents-toggle");
}

TEST(SidebarFrame, AFrameInWhichNothingMovesRepaintsNoneOfTheSidebar) {
  ShellFixture f;
  SidebarWindow s(f);
  // Gaps and agent paths are switched on so that the sidebar has more to draw, and so more that
  // could repaint by mistake.
  s.w.view->settings.pane_gaps = true;
  s.w.view->settings.sidebar_agent_paths = true;
  // A home workspace, an active one inside it and a nested one below that, to cover the different
  // kinds of row.
  s.workspaces({sidebar_workspace("home", 0, sidebar_home()), sidebar_workspace("w1", 1, sidebar_home() + "/app", false, true),
                sidebar_workspace("w2", 2, sidebar_home() + "/app/wt", true)});
  // Three different statuses, one of them on the focused agent, so that status marks and the
  // highlight are part of the frame.
  s.agents({sidebar_agent("p1", "working", true), sidebar_agent("p2", "blocked"), sidebar_agent("p3", "done")});
  // The same size as the test window, so no damage falls outside the image.
  QImage backing(1400, 900, QImage::Format_ARGB32_Premultiplied);
  // Everything is marked dirty and painted once, which gives the later frames complete pixels to
  // build on.
  s.w.window.window().damage_all();
  s.w.window.repaint_damage(backing);
  // The fades and the highlights arrive; the first frame that paints a fill at rest still
  // repaints it, as the frame before could not vouch for its pixels.
  for (int i = 0; i < 2; ++i) {
    // The clock is a fake one, so a whole second passes at once and the animations reach their end
    // without waiting.
    f.clock.advance(1s);
    s.w.window.window().request_frame();
    s.w.window.repaint_damage(backing);
  }
  // One more step, about a frame at 60 Hz, with nothing changed: whatever is repainted now is
  // repainted without need.
  f.clock.advance(16ms);
  s.w.window.window().request_frame();
  const QRegion damage = s.w.window.repaint_damage(backing);
  // The bounds are rounded outward to whole pixels, so damage to a partly covered edge pixel
  // counts too. Damage elsewhere in the window is allowed.
  EXPECT_FALSE(damage.intersects(s.w.window.bounds("korvo-sidebar")->toAlignedRect()))
      << damage.boundingRect().x() << "," << damage.boundingRect().y() << " "
      << damage.boundingRect().width() << "x" << damage.boundingRect().height();
}

TEST(SidebarTint, MixesTheBackgroundHalfwayToMuted) {
  ShellFixture f;
  SidebarWindow s(f);
  KorvoView& v = *s.w.view;
  // Each colour has a channel of its own: accent is pure red and muted pure blue over black. The
  // result's red therefore gives the accent's share and its blue the muted share.
  v.theme.window_bg = {0, 0, 0, 1};
  v.theme.fg = {1, 1, 1, 1};
  v.theme.accent = {1, 0, 0, 1};
  v.theme.muted = {0, 0, 1, 1};
  // With the accent, black moves 5 % towards red, giving 0.05, and then halfway to blue, giving
  // red 0.025 and blue 0.5. With a fully transparent background the mix keeps muted's blue at 1
  // and halves the alpha to 0.5, so the background's black does not darken it.
  const struct {
    const char* name;
    style::Rgba window_bg;
    bool gaps;
    bool tasks;
    SplitAxis split;
    style::Rgba expected;
  } kCases[] = {
      {"gaps off: no accent", {0, 0, 0, 1}, false, false, SplitAxis::None, {0, 0, 0.5f, 1}},
      {"gaps on, dark: 5 % accent",
       {0, 0, 0, 1},
       true,
       false,
       SplitAxis::None,
       {0.025f, 0, 0.5f, 1}},
      {"tasks page alone: no accent", {0, 0, 0, 1}, true, true, SplitAxis::None, {0, 0, 0.5f, 1}},
      {"tasks page beside the panes",
       {0, 0, 0, 1},
       true,
       true,
       SplitAxis::SideBySide,
       {0.025f, 0, 0.5f, 1}},
      {"transparent background mixes as muted",
       {0, 0, 0, 0},
       false,
       false,
       SplitAxis::None,
       {0, 0, 1, 0.5f}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // All the cases share one view, so each sets all four inputs; one left out would carry over
    // from the case before.
    v.theme.window_bg = c.window_bg;
    v.settings.pane_gaps = c.gaps;
    v.pages.get<tasks::TasksWindow>().open = c.tasks;
    v.split_axis = c.split;
    // The tint is computed straight from the view's state, so no redraw is needed between the
    // cases.
    const style::Rgba tint = left_sidebar::sidebar_tint(v);
    // A small tolerance, because the mixed floats need not come out exactly at the decimal values
    // in the table.
    EXPECT_NEAR(tint.r, c.expected.r, 1e-5);
    EXPECT_NEAR(tint.g, c.expected.g, 1e-5);
    EXPECT_NEAR(tint.b, c.expected.b, 1e-5);
    EXPECT_NEAR(tint.a, c.expected.a, 1e-5);
  }
}

}  // namespace
}  // namespace korvo::gui
