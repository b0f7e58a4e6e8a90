// Tests of the pane area in a main window: the toolbar's zoom state and commands, the splits
// beside a work page, the pointer cursor, the drop highlight and the pane results. The local echo
// and the pane frames kept between frames are in pane_echo_frames_test.cpp.
#include "korvo/gui/window/panes/pane_area.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_results.h"
#include "korvo/gui/window/panes/pane_scene.h"
#include "korvo/gui/window/panes/pane_screen_test_support.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_protocol::frame::CellData;
using korvo_protocol::frame::FrameData;
using terminal::internal::blank_frame;
using testing::RootWindow;
using testing::ShellFixture;
using testing::show;

constexpr const char* kMarker = "\xE2\xA4\xA1";  // ⤡

// With a width of 10 the marker counts in columns 6 to 9, so 6 passes and 5 does not. A row of
// three cells is shorter than four, so its column 0 counts as well. A frame of height 1 has no
// second row and must give false without reading past its cells.
TEST(ZoomMarker, CountsOnlyInTheLastFourCellsOfTheSecondRow) {
  const struct {
    std::uint16_t width, height;
    int row, col;  // col < 0: no marker
    bool zoomed;
  } kCases[] = {
      {10, 4, 1, 9, true},  {10, 4, 1, 6, true}, {10, 4, 1, 5, false}, {10, 4, 0, 9, false},
      {10, 4, 2, 9, false}, {3, 4, 1, 0, true},  {10, 1, 0, 9, false}, {10, 4, 1, -1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << "x" << c.height << " at " << c.col << "," << c.row);
    FrameData f = blank_frame(c.width, c.height);
    // Cells are stored row by row: row 1, column 9 at width 10 is cell 19.
    if (c.col >= 0) f.cells[std::size_t(c.row) * c.width + c.col].symbol = kMarker;
    EXPECT_EQ(zoom_marker_shown(&f), c.zoomed);
  }
  EXPECT_FALSE(zoom_marker_shown(nullptr));
}

// At 120 columns the last four are 116 to 119, so 115 falls just outside and the chip offers zoom.
// The last case has no marker and shows that the view's own pane_zoomed flag is enough by itself.
TEST(PaneToolbar, TheZoomChipOffersRestoreWhileTheDaemonMarksThePaneZoomed) {
  const struct {
    int marker_col;  // < 0: none
    bool pane_zoomed;
    const char* tooltip;
  } kCases[] = {{119, false, "Restore pane"},
                {116, false, "Restore pane"},
                {115, false, "Zoom pane"},
                {-1, true, "Restore pane"}};
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->settings.pane_toolbar = true;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.marker_col);
    FrameData frame = blank_frame(120, 40);
    // Adding 120, one full row, puts the marker in the second row.
    if (c.marker_col >= 0) frame.cells[120 + c.marker_col].symbol = kMarker;
    show(*w.view, std::move(frame));
    // Set in every case, false included, because all cases share one window and a value left over
    // would decide the next one.
    w.view->core.pane_zoomed = c.pane_zoomed;
    // The toolbar alone, in a window whose clock runs no window tick.
    korvo_ui::TestWindow bar(QSizeF(400, 100));
    bar.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(*render_pane_toolbar(*w.view));
    });
    bar.draw();
    bar.hover("korvo-pane-zoom");
    bar.render_image();
    // The tooltip opens only after a delay, so the clock is moved 50 ms past it before the text is
    // read.
    bar.advance(korvo_ui::kTooltipDelay + 50ms);
    EXPECT_EQ(bar.text("korvo-pane-zoom-tooltip"), c.tooltip);
  }
}

// The row needs both the setting and a level above zero. A level between the two ends keeps it in
// place and becomes its opacity.
TEST(PaneToolbar, HiddenWhileTheSettingIsOffOrItsLevelIsZero) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  show(*w.view, blank_frame(120, 40));
  for (auto [setting, level, shown] :
       {std::tuple{false, 1.0f, false}, std::tuple{true, 0.0f, false},
        std::tuple{true, 0.5f, true}}) {
    w.view->settings.pane_toolbar = setting;
    w.view->core.pane_toolbar_level = level;
    w.redraw();
    EXPECT_EQ(w.window.bounds("korvo-pane-toolbar-row").has_value(), shown);
  }
  // Relies on the last case of the loop, which left the row shown at level 0.5.
  EXPECT_FLOAT_EQ(w.style_of("korvo-pane-toolbar-row")->opacity_factor, 0.5f);
}

// Pressing the axis that is already open closes the split, and pressing the other one turns it.
// Only opening from None gives the panes the focus: a press on an open split leaves the flag as it
// was, here cleared.
TEST(PaneToolbar, SplitsBesideAWorkPageOnlyRearrangeTheWindow) {
  const struct {
    SplitAxis from;
    SplitAxis pressed;
    SplitAxis to;
    bool focused_after;  // from a cleared flag
  } kCases[] = {
      {SplitAxis::None, SplitAxis::SideBySide, SplitAxis::SideBySide, true},
      {SplitAxis::SideBySide, SplitAxis::SideBySide, SplitAxis::None, false},
      {SplitAxis::Stacked, SplitAxis::SideBySide, SplitAxis::SideBySide, false},
      {SplitAxis::None, SplitAxis::Stacked, SplitAxis::Stacked, true},
      {SplitAxis::SideBySide, SplitAxis::Stacked, SplitAxis::Stacked, false},
  };
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  // The open tasks page serves as the work page; with it, a split changes the window's layout.
  w.view->pages.get<tasks::TasksWindow>().open = true;
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << int(c.from) << " + " << int(c.pressed));
    w.view->split_axis = c.from;
    // Cleared for each case, so a true value afterwards can only come from this press.
    w.view->core.split_panes_focused = false;
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { split_pane(v, cx, c.pressed); });
    EXPECT_EQ(w.view->split_axis, c.to);
    EXPECT_EQ(w.view->core.split_panes_focused, c.focused_after);
  }

  // Pressed twice from the page alone, the panes go again.
  w.view->split_axis = SplitAxis::None;
  // The first press is a direct call and the second a click on the toolbar chip, so the chip is
  // also shown to be wired to the side-by-side split.
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { split_pane(v, cx, SplitAxis::SideBySide); });
  w.view->settings.pane_toolbar = true;
  show(*w.view, blank_frame(120, 40));
  w.redraw();
  w.window.click("korvo-pane-split-right");
  EXPECT_EQ(w.view->split_axis, SplitAxis::None);

  // With the page closed the same call must leave split_axis at None.
  w.view->pages.get<tasks::TasksWindow>().open = false;
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { split_pane(v, cx, SplitAxis::Stacked); });
  EXPECT_EQ(w.view->split_axis, SplitAxis::None) << "without a work page the daemon splits";
}

// The command stops at the missing control target, before any job starts, so the error toast is
// the only trace and the results channel stays empty.
TEST(PaneToolbar, ZoomAndCloseWithoutAControlTargetShowTheToastAndStartNothing) {
  for (const char* chip : {"korvo-pane-zoom", "korvo-pane-close"}) {
    SCOPED_TRACE(chip);
    // A new window for each chip, since the check for exactly one toast would otherwise count the
    // one from the chip before.
    ShellFixture f;
    RootWindow w(f, QSizeF(1200, 800));
    w.view->settings.pane_toolbar = true;
    w.view->endpoint = "no-such-machine";
    show(*w.view, blank_frame(120, 40));
    w.redraw();
    w.window.click(chip);
    const auto& toasts = w.view->toasts.entries();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].level, ToastLevel::Error);
    EXPECT_EQ(toasts[0].message, "no control connection for the selected endpoint");
    EXPECT_FALSE(w.view->results->panes.rx.try_recv().has_value()) << "no worker started";
  }
}

// Here the target is found and the failure comes one step later, when the job's thread is refused.
// The user must still get a toast, because no worker exists that could report an outcome.
TEST(PaneToolbar, ZoomAndCloseOnARefusedThreadToastAndSendNothing) {
  for (const char* chip : {"korvo-pane-zoom", "korvo-pane-close"}) {
    SCOPED_TRACE(chip);
    ShellFixture f;
    RootWindow w(f, QSizeF(1200, 800));
    w.view->settings.pane_toolbar = true;
    show(*w.view, blank_frame(120, 40));
    w.redraw();
    // Created after the redraw and held to the end of the loop body, so the refusal covers the
    // click.
    jobs::RefuseThreadsForTesting refuse;
    w.window.click(chip);
    const auto& toasts = w.view->toasts.entries();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].level, ToastLevel::Error);
    EXPECT_EQ(toasts[0].message, "failed to spawn thread");
    EXPECT_FALSE(w.view->results->panes.rx.try_recv().has_value());
  }
}

// One call drains everything waiting and returns true if there was something to handle, false on
// an empty channel. Of the three outcomes posted, the error and the notice give toasts in the
// order they were sent.
TEST(PaneResults, ErrorsAndNoticesBecomeToasts) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  const bool idle =
      w.view.update([](KorvoView& v, korvo_ui::Context& cx) { return show_pane_results(v, cx); });
  EXPECT_FALSE(idle);
  jobs::post(w.view->results->panes.tx, jobs::PaneOutcome{"pane not found", {}, {}});
  jobs::post(w.view->results->panes.tx, jobs::PaneOutcome{{}, std::string(kPaneClosed), {}});
  jobs::post(w.view->results->panes.tx, jobs::PaneOutcome{});
  EXPECT_TRUE(
      w.view.update([](KorvoView& v, korvo_ui::Context& cx) { return show_pane_results(v, cx); }));
  const auto& toasts = w.view->toasts.entries();
  ASSERT_EQ(toasts.size(), 2u) << "a bare success shows nothing";
  EXPECT_EQ(toasts[0].level, ToastLevel::Error);
  EXPECT_EQ(toasts[0].message, "pane not found");
  EXPECT_EQ(toasts[1].level, ToastLevel::Success);
  EXPECT_EQ(toasts[1].message, "pane closed");
}

// True stands for the up-down arrows and false for left-right. The first two cases set drag and
// hover to opposite values, so they pass only if the drag wins; hover decides once the drag is
// empty.
TEST(PaneArea, CursorFollowsTheDividerDragThenTheHoveredDivider) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  using korvo_ui::CursorStyle;
  const struct {
    std::optional<bool> drag, hover;
    CursorStyle cursor;
  } kCases[] = {{true, false, CursorStyle::ResizeUpDown},
                {false, true, CursorStyle::ResizeLeftRight},
                {std::nullopt, true, CursorStyle::ResizeUpDown},
                {std::nullopt, false, CursorStyle::ResizeLeftRight},
                {std::nullopt, std::nullopt, CursorStyle::Arrow}};
  for (const auto& c : kCases) {
    w.view->pointer.divider_drag = c.drag;
    w.view->pointer.hover_divider = c.hover;
    EXPECT_EQ(pane_cursor(*w.view), c.cursor);
  }
}

TEST(PaneArea, DraggedFilesFromOutsideLightTheDropHighlight) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  show(*w.view, blank_frame(120, 40));
  w.redraw();
  // At rest the element still exists in the tree but is invisible, so its style can be looked up
  // here.
  EXPECT_FALSE(w.style_of("korvo-pane-drop-highlight")->visible) << "takes no pointer at rest";
  const QPointF inside = w.window.center_of("korvo-pane-area");
  // The pointer has to be inside the area: a drag elsewhere in the window would make the frame
  // visible but leave its border transparent.
  w.window.window().external_drag_move(korvo_ui::ExternalPaths{{"/tmp/a.png"}}, inside);
  w.redraw();
  w.redraw();
  const korvo_ui::Style* lit = w.style_of("korvo-pane-drop-highlight");
  ASSERT_TRUE(lit->visible);
  EXPECT_EQ(lit->border_hsla, style::to_hsla(w.view->theme.border_strong));
  EXPECT_FLOAT_EQ(lit->border_widths.top, 2);
  // Leaving ends the active drag, and the next redraw must hide the frame again.
  w.window.window().external_drag_leave();
  w.redraw();
  EXPECT_FALSE(w.style_of("korvo-pane-drop-highlight")->visible);
}

}  // namespace
}  // namespace korvo::gui
