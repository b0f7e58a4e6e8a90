// The right sidebar's frame in a window: its header in order, the tabs it offers with and without a
// branch, back and forward, the Browser and Ports buttons, expand and hide on their springs and in
// energy mode, and the resize handle's drag.
#include "korvo/gui/right_sidebar/right_sidebar_frame.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/settings.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RootWindow;
using testing::ShellFixture;

constexpr QSizeF kWindow(1200, 800);
// The saved width 480 and the sidebar's 2 px beyond it.
constexpr double kRestWidth = 482;

// The shown workspace, on branch "main" unless `branch` is false.
void show_workspace(KorvoView& v, bool branch) {
  korvo_client::ShellWorkspace w = testing::workspace("w1", "/src/app", true);
  if (branch) w.branch = "main";
  v.screen.emplace();
  v.screen->workspaces = {w};
}

// Lets every spring end, then draws the frame they end on.
void settle(ShellFixture& f, RootWindow& w) {
  f.clock.advance(1s);
  w.redraw();
}

void toggle(RootWindow& w) {
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_right_sidebar(v, cx); });
}

// A window whose right sidebar is open and at rest, the shown workspace on a branch.
struct OpenSidebar {
  explicit OpenSidebar(QSizeF size = kWindow) : w(f, size) {
    show_workspace(*w.view, true);
    toggle(w);
    settle(f, w);
  }
  std::optional<QRectF> bounds(std::string_view id) { return w.window.bounds(id); }
  void click(std::string_view id) {
    w.window.click(id);
    w.redraw();
  }

  ShellFixture f;
  RootWindow w;
};

TEST(RightSidebarFrame, ASavedOpenSidebarShowsItsHeaderControlsInOrder) {
  for (const bool gaps : {false, true}) {
    SCOPED_TRACE(gaps ? "pane gaps" : "no gaps");
    ShellFixture f;
    {
      auto shared = f.shell->start().settings.borrow_mut();
      shared->right_sidebar_visible = true;
      shared->pane_gaps = gaps;
    }
    RootWindow w(f, kWindow);
    show_workspace(*w.view, true);
    w.redraw();
    const auto sidebar = w.window.bounds("korvo-right-sidebar");
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->right(), kWindow.width());
    EXPECT_EQ(sidebar->width(), kRestWidth);
    EXPECT_EQ(w.window.bounds("korvo-right-header")->height(), gaps ? 40 : 41);

    const std::vector<std::string> in_order{
        "korvo-right-back",         "korvo-right-forward",        "korvo-right-tab-diff",
        "korvo-right-tab-git",      "korvo-right-tab-files",      "korvo-right-sidebar-browser",
        "korvo-right-sidebar-ports", "korvo-right-sidebar-expand", "korvo-right-sidebar-close"};
    double left = sidebar->left();
    for (const auto& id : in_order) {
      SCOPED_TRACE(id);
      const auto b = w.window.bounds(id);
      ASSERT_TRUE(b);
      EXPECT_GT(b->left(), left);
      left = b->left();
    }
    EXPECT_TRUE(w.window.bounds("korvo-right-tab-glide"));
    EXPECT_TRUE(w.window.bounds("korvo-right-sidebar-handle"));
    EXPECT_FALSE(w.window.bounds("korvo-right-footer")) << "no notes to send";
  }
}

TEST(RightSidebarFrame, BackIsDisabledAtTheFirstPlaceAndStepsOnceThereAreMore) {
  OpenSidebar s;
  KorvoView& v = *s.w.view;
  EXPECT_EQ(s.w.style_of("korvo-right-back")->opacity_factor, style::kDisabledTabOpacity);
  EXPECT_EQ(s.w.style_of("korvo-right-forward")->opacity_factor, style::kDisabledTabOpacity);
  const auto history = v.right_sidebar.history.entries();
  s.click("korvo-right-back");
  EXPECT_EQ(v.right_sidebar.history.entries(), history);
  EXPECT_EQ(v.right_sidebar.history.index(), 0u);
  EXPECT_EQ(v.right_sidebar.tab, RightSidebarTab::Changes);

  s.click("korvo-right-tab-files");
  EXPECT_EQ(v.right_sidebar.tab, RightSidebarTab::Files);
  EXPECT_EQ(s.w.style_of("korvo-right-back")->opacity_factor, 1);
  s.click("korvo-right-back");
  EXPECT_EQ(v.right_sidebar.tab, RightSidebarTab::Changes);
  EXPECT_EQ(s.w.style_of("korvo-right-forward")->opacity_factor, 1);
  s.click("korvo-right-forward");
  EXPECT_EQ(v.right_sidebar.tab, RightSidebarTab::Files);
}

TEST(RightSidebarFrame, BrowserAndPortsOpenAHiddenSidebarOnTheirTabAndHideOneShowingIt) {
  const struct {
    RightSidebarTab tab;
    const char* bar_button;     // the tab bar's, while the sidebar is hidden
    const char* header_button;  // the sidebar's own
  } kCases[] = {
      {RightSidebarTab::Browser, "korvo-right-browser-toggle", "korvo-right-sidebar-browser"},
      {RightSidebarTab::Ports, "korvo-right-ports-toggle", "korvo-right-sidebar-ports"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.header_button);
    ShellFixture f;
    RootWindow w(f, kWindow);
    KorvoView& v = *w.view;
    w.window.click(c.bar_button);
    settle(f, w);
    EXPECT_TRUE(v.layout_motion.open);
    EXPECT_EQ(v.right_sidebar.tab, c.tab);

    w.window.click(c.header_button);
    settle(f, w);
    EXPECT_FALSE(v.layout_motion.open) << "it showed that tab";
    EXPECT_FALSE(w.window.bounds("korvo-right-sidebar"));

    // Open on another tab, the button switches and the sidebar stays.
    w.window.click("korvo-right-sidebar-toggle");
    settle(f, w);
    w.window.click("korvo-right-tab-files");
    w.redraw();
    w.window.click(c.header_button);
    settle(f, w);
    EXPECT_TRUE(v.layout_motion.open);
    EXPECT_EQ(v.right_sidebar.tab, c.tab);
  }
}

TEST(RightSidebarFrame, ExpandReachesThePaneAreaHidingFoldsItAndReopeningIsNormalWidth) {
  OpenSidebar s;
  KorvoView& v = *s.w.view;
  s.click("korvo-right-sidebar-expand");
  EXPECT_TRUE(v.layout_motion.expanded);
  EXPECT_TRUE(v.layout_motion.moving()) << "on its spring";
  settle(s.f, s.w);
  const auto main_area = s.bounds("korvo-main-area");
  ASSERT_TRUE(main_area);
  EXPECT_EQ(s.bounds("korvo-right-sidebar")->width(), v.layout_motion.expanded_width);
  EXPECT_EQ(s.bounds("korvo-right-sidebar")->left(), main_area->left())
      << "over the whole pane area";

  s.click("korvo-right-sidebar-close");
  EXPECT_FALSE(v.layout_motion.expanded);
  settle(s.f, s.w);
  EXPECT_FALSE(s.bounds("korvo-right-sidebar"));
  s.w.window.click("korvo-right-sidebar-toggle");
  settle(s.f, s.w);
  EXPECT_EQ(s.bounds("korvo-right-sidebar")->width(), kRestWidth);
}

TEST(RightSidebarFrame, InEnergyModeShowHideAndExpandTakeOneFrame) {
  ShellFixture f;
  f.ui().set_reduced_motion(true);
  RootWindow w(f, kWindow);
  KorvoView& v = *w.view;
  const auto width_now = [&] {
    w.redraw();
    const auto b = w.window.bounds("korvo-right-sidebar");
    return b ? b->width() : 0.0;
  };
  w.window.click("korvo-right-sidebar-toggle");
  EXPECT_FALSE(v.layout_motion.moving());
  EXPECT_EQ(width_now(), kRestWidth);
  w.window.click("korvo-right-sidebar-expand");
  EXPECT_FALSE(v.layout_motion.moving());
  EXPECT_EQ(width_now(), v.layout_motion.expanded_width);
  w.window.click("korvo-right-sidebar-expand");
  EXPECT_EQ(width_now(), kRestWidth);
  w.window.click("korvo-right-sidebar-close");
  EXPECT_FALSE(v.layout_motion.moving());
  EXPECT_EQ(width_now(), 0);
}

TEST(RightSidebarFrame, TheHandleFollowsThePointerWithin300PxAnd60PercentAndSavesOnRelease) {
  OpenSidebar s;
  KorvoView& v = *s.w.view;
  const QPointF start = s.w.window.center_of("korvo-right-sidebar-handle");
  const float saved = v.settings.right_sidebar_width;
  const auto width_at = [&](double x) {
    s.w.window.mouse_move_to(QPointF(x, start.y()), korvo_ui::MouseButton::Left);
    s.w.redraw();
    return s.bounds("korvo-right-sidebar")->width();
  };
  const double left = s.bounds("korvo-right-sidebar")->left();
  s.w.window.mouse_down_at(start);
  EXPECT_EQ(width_at(start.x() - 100), kRestWidth + 100);
  EXPECT_EQ(s.bounds("korvo-right-sidebar")->left(), left - 100) << "its edge under the pointer";
  EXPECT_EQ(width_at(0), 0.6 * kWindow.width() + 2);
  EXPECT_EQ(width_at(kWindow.width()), 302);
  EXPECT_EQ(v.settings.right_sidebar_width, saved) << "nothing saved while dragging";
  EXPECT_EQ(settings::Settings::load(s.f.config_dir()).right_sidebar_width, saved);

  s.w.window.mouse_up_at(QPointF(kWindow.width(), start.y()));
  EXPECT_EQ(v.settings.right_sidebar_width, 300);
  EXPECT_EQ(settings::Settings::load(s.f.config_dir()).right_sidebar_width, 300);
}

TEST(RightSidebarFrame, WithoutABranchHistoryShowsFilesAndItsTabsCannotBeChosen) {
  OpenSidebar s;
  KorvoView& v = *s.w.view;
  s.click("korvo-right-tab-git");
  ASSERT_EQ(v.right_sidebar.tab, RightSidebarTab::History);
  show_workspace(v, false);
  s.w.redraw();
  const style::Theme& theme = v.theme;
  EXPECT_EQ(s.w.style_of("korvo-right-tab-files")->text.color, style::to_hsla(theme.panel_fg))
      << "Files stands in for History";
  EXPECT_TRUE(s.bounds("korvo-files-drop")) << "the Files tab's tree shows";
  for (const char* id : {"korvo-right-tab-diff", "korvo-right-tab-git"}) {
    EXPECT_EQ(s.w.style_of(id)->opacity_factor, style::kDisabledTabOpacity) << id;
  }
  const auto history = v.right_sidebar.history.entries();
  s.click("korvo-right-tab-diff");
  s.click("korvo-right-tab-git");
  EXPECT_EQ(v.right_sidebar.history.entries(), history) << "no step of the history";
  EXPECT_EQ(v.right_sidebar.tab, RightSidebarTab::History) << "the selection stays";

  show_workspace(v, true);
  s.w.redraw();
  EXPECT_EQ(s.w.style_of("korvo-right-tab-git")->text.color, style::to_hsla(theme.panel_fg))
      << "History is back with the branch";
}

}  // namespace
}  // namespace korvo::gui
