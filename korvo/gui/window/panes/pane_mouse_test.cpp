/*
 * Calls the pane mouse handlers with points on the window and compares three outcomes: the reports
 * the daemon logged, the pointer state kept in the view, and the calls recorded by the fake
 * desktop and the fake Files tab. Calls to reports() drain the log, so a comparison covers just
 * what came since the previous one. The drain sends a marker press of its own, which sets
 * `interrupt_predictions`, so that flag has to be checked before reports() and cleared after it.
 * Path lookups finish on a worker, and the tests for them tick until an effect shows.
 */
#include "korvo/gui/window/panes/pane_mouse.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_mouse_test_support.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/panes/pane_toolbar.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_ui::Modifiers;
using testing::PaneMouse;
using Lines = std::vector<std::string>;

Modifiers ctrl() { return {.control = true}; }
Modifiers super() { return {.super_key = true}; }

// The selection is planted straight in the view, columns 3 to 9 of row 3, so that the click
// elsewhere has something to drop. Press and release hit the same point, so the click leaves no
// selection of its own either.
TEST_F(PaneMouse, AClickClearsTheSelectionAndReachesTheDaemonAsPressThenRelease) {
  view().pointer.selection = text_input::Selection::start(3, 3, std::nullopt);
  view().pointer.selection->extend(9, 3);
  click(at(10, 5));
  EXPECT_FALSE(view().pointer.selection);
  EXPECT_TRUE(view().core.interrupt_predictions);
  EXPECT_EQ(reports(), (Lines{"Down(Left) column=10 row=5 modifiers=0",
                              "Up(Left) column=10 row=5 modifiers=0"}));
}

TEST_F(PaneMouse, TheMiddleButtonReachesTheDaemonOnlyOverAFreeCell) {
  middle_click(at(10, 5), ctrl());
  EXPECT_EQ(reports(), (Lines{"Down(Middle) column=10 row=5 modifiers=2",
                              "Up(Middle) column=10 row=5 modifiers=2"}));

  // The x stays that of column 10, so the height alone takes the point off the grid.
  middle_click(QPointF(at(10, 5).x(), 20));
  EXPECT_EQ(reports(), Lines{}) << "the 40 px header band";

  // Set by hand and reset below, so that the toolbar case that follows cannot pass because of an
  // open menu.
  view().overlays.context_menu_open = true;
  middle_click(at(10, 5));
  EXPECT_EQ(reports(), Lines{}) << "a menu is open";
  view().overlays.context_menu_open = false;

  view().settings.pane_toolbar = true;
  // The bounds of an element come from a draw, so the new setting needs one before the toolbar can
  // be looked up.
  root->window.draw();
  const auto bar = root->window.bounds(kPaneToolbarId);
  ASSERT_TRUE(bar);
  const QPointF on_bar = bar->center();
  // Without this check the empty list below could also mean that the point missed the grid.
  ASSERT_TRUE(pixel_to_cell(view(), window(), on_bar.x(), on_bar.y()))
      << "the toolbar lies over cells of the grid";
  middle_click(on_bar);
  EXPECT_EQ(reports(), Lines{}) << "over the pane toolbar";
}

// With 8-px cells the press lies 7 px into column 39. Adding 5 or 8 px gives 4 or 7 px into column
// 40, one report for both; adding 16 gives column 41; adding 400 lands past column 79.
TEST_F(PaneMouse, ADividerDragReportsEachCellAndTheReleaseOutsideThePaneArea) {
  const QPointF divider = at(39, 6, 3);  // 1 px left of the border between the panes
  down(divider);
  // An optional that holds false is a running drag; the end of the drag is the empty optional
  // checked further down.
  ASSERT_EQ(view().pointer.divider_drag, std::optional<bool>(false));
  move(divider + QPointF(5, 0), true);
  move(divider + QPointF(8, 0), true);  // the same cell
  move(divider + QPointF(16, 0), true);
  // No up() follows: a move without the left button is what ends the drag, and the release is
  // reported at column 41, the last cell reported, not at the pointer.
  move(divider + QPointF(400, 0), false);  // the button came up outside
  EXPECT_FALSE(view().pointer.divider_drag);
  EXPECT_EQ(reports(), (Lines{"Down(Left) column=39 row=6 modifiers=0",
                              "Drag(Left) column=40 row=6 modifiers=0",
                              "Drag(Left) column=41 row=6 modifiers=0",
                              "Up(Left) column=41 row=6 modifiers=0"}));
}

// The first two moves are 2 px and 6 px into the same 8-px cell, so they make one report. The
// third drops Control, and `control_held` follows the latest move.
TEST_F(PaneMouse, HoverReportsMotionOncePerCell) {
  move(at(10, 5, -2), false, ctrl());
  move(at(10, 5, 2), false, ctrl());
  move(at(11, 5), false);
  EXPECT_FALSE(view().pointer.control_held);
  EXPECT_EQ(reports(), (Lines{"Move column=10 row=5 modifiers=2", "Move column=11 row=5 modifiers=0"}));
}

TEST_F(PaneMouse, ADragAcrossTwoPanesStaysInItsPaneAndCopiesItsText) {
  down(at(35, 5));
  move(at(50, 8), true);
  up(at(50, 8));
  ASSERT_TRUE(view().pointer.selection);
  const auto& s = *view().pointer.selection;
  // The left pane's inside: its border takes columns 0 and 39 and rows 1 and 22. The pointer at
  // column 50 is therefore held at column 38.
  EXPECT_EQ(s.bounds, (GridRect{1, 2, 38, 21}));
  EXPECT_EQ(s.anchor, (GridCell{35, 5}));
  EXPECT_EQ(s.head, (GridCell{38, 8}));
  EXPECT_TRUE(reports().empty()) << "a selection is local";
  copy_selection(view());
  // Row 5 is blank from column 35 on, which gives the empty first line. The rows after it start at
  // column 1, one blank before the text, and blanks at the row ends are not copied.
  EXPECT_EQ(f.desktop->clipboard, Lines{"\n see www.Example.org/x\n hello\n LNK"});

  // A press that stays in one cell keeps nothing and sends the click.
  down(at(12, 5));
  // One pixel to the side, still in column 12, so the movement does not count as a drag.
  move(at(12, 5, 1), true);
  up(at(12, 5, 1));
  EXPECT_FALSE(view().pointer.selection);
  EXPECT_EQ(reports().size(), 2u);
}

// In these cases a click yields either an opened address or a press and a release, not both. The
// hyperlinks cover columns 2 to 5 of their rows.
TEST_F(PaneMouse, ModifiedClicksOpenHttpLinksOnlyAndOtherwiseReachTheDaemon) {
  const struct {
    const char* name;
    GridCell cell;
    Modifiers mods;
    Lines urls;
    Lines sent;
  } kCases[] = {
      {"Control on an OSC 8 link", {3, 3}, ctrl(), {"https://osc8.example/"}, {}},
      {"Super on an OSC 8 link", {5, 3}, super(), {"https://osc8.example/"}, {}},
      {"no modifier on a link", {3, 3}, {}, {},
       {"Down(Left) column=3 row=3 modifiers=0", "Up(Left) column=3 row=3 modifiers=0"}},
      {"a file: link", {3, 4}, ctrl(), {},
       {"Down(Left) column=3 row=4 modifiers=2", "Up(Left) column=3 row=4 modifiers=2"}},
      {"plain text that is no path", {3, 5}, super(), {},
       {"Down(Left) column=3 row=5 modifiers=10", "Up(Left) column=3 row=5 modifiers=10"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The recorder keeps growing over the loop, unlike reports(), which drains.
    f.desktop->urls.clear();
    click(at(c.cell.col, c.cell.row), c.mods);
    EXPECT_EQ(f.desktop->urls, c.urls);
    EXPECT_EQ(reports(), c.sent);
  }
}

TEST_F(PaneMouse, APathUnderAControlClickIsLookedUpAndARefusedThreadOnlyToasts) {
  // The lookup runs on a worker; the click reaches the pane only once it found no file there.
  view().core.interrupt_predictions = false;
  // Column 4 lies in "src/notes.txt". The cleared flag is set again by the press report, so it
  // tells when the delayed click has gone out.
  click(at(4, 10), ctrl());
  ASSERT_TRUE(f.tick_until(root->view, [](const KorvoView& v) { return v.core.interrupt_predictions; }));
  EXPECT_EQ(reports(), (Lines{"Down(Left) column=4 row=10 modifiers=2",
                              "Up(Left) column=4 row=10 modifiers=2"}));
  EXPECT_TRUE(view().toasts.entries().empty());

  // In force to the end of the test. The lookup fails to start within the click itself, so no tick
  // is needed before the checks, and the click is not sent on to the daemon.
  jobs::RefuseThreadsForTesting refuse;
  click(at(4, 10), ctrl());
  EXPECT_EQ(reports(), Lines{});
  const auto& toasts = view().toasts.entries();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].message, "failed to spawn thread");
}

TEST_F(PaneMouse, AControlClickedFileOpensInTheFilesTabAndAnythingElseReachesThePane) {
  // The relative path joins the Files tab's root, which holds docs/notes.md.
  korvo_testing::TempDir tree;
  std::filesystem::create_directories(tree.path() / "docs");
  std::ofstream(tree.path() / "docs" / "notes.md") << "notes";
  view().pages.get<files::FilesView>().tab.machine = files::Machine{};
  // The root ends in a slash and the text on row 11 is "docs/notes.md", so the joined path has a
  // single slash between them.
  view().pages.get<files::FilesView>().tab.tree =
      korvo_client::files::FilesTree{tree.path().string() + "/", {}};
  // A reference, not a copy: the wait below sees calls as they are recorded, and the last check
  // counts those of both clicks.
  const auto& opened = f.shell().files->calls;
  click(at(4, 11), ctrl());
  ASSERT_TRUE(f.tick_until(root->view, [&](const KorvoView&) { return !opened.empty(); }));
  EXPECT_EQ(opened, Lines{"show " + tree.path().string() + "/docs/notes.md"});
  EXPECT_EQ(reports(), Lines{});

  // Not a file: the click was the pane's after all, with its modifiers.
  std::filesystem::remove(tree.path() / "docs" / "notes.md");
  // The reports() call above set the flag through its marker, so the wait would end at once
  // without this.
  view().core.interrupt_predictions = false;
  click(at(4, 11), ctrl());
  ASSERT_TRUE(f.tick_until(root->view, [](const KorvoView& v) { return v.core.interrupt_predictions; }));
  EXPECT_EQ(reports(), (Lines{"Down(Left) column=4 row=11 modifiers=2",
                              "Up(Left) column=4 row=11 modifiers=2"}));
  EXPECT_EQ(opened.size(), 1u);
}

// The range's end is exclusive: column 5 is in, column 6 is out. On row 9 the address ends at
// column 6 and columns 7 to 38 hold empty symbols rather than spaces, so a word search that
// stopped at spaces alone would reach column 20.
TEST_F(PaneMouse, HoverFindsHyperlinksTheLinkAttributeAndWebAddresses) {
  const struct {
    const char* name;
    GridCell cell;
    bool link;
  } kCases[] = {
      {"OSC 8 range", {5, 3}, true},
      {"just past the range", {6, 3}, false},
      {"link attribute", {3, 8}, true},
      {"web address in any case", {12, 6}, true},
      {"the word before it", {3, 6}, false},
      {"a blank cell after a web address", {20, 9}, false},
      {"border", {0, 6}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    move(at(c.cell.col, c.cell.row), false);
    EXPECT_EQ(hover_is_link(view()), c.link);
  }
}

// Less than one line still counts as one step, 3.6 lines give 4, and 25 are capped at 10. A
// precise delta is in pixels: 40 / 17 is about 2.35, so 2 steps. The sign of the vertical delta
// picks the kind.
TEST_F(PaneMouse, TheWheelSendsOneToTenStepsAndNothingWithoutAVerticalDelta) {
  const struct {
    const char* name;
    QPointF delta;
    bool precise;
    Modifiers mods;
    std::size_t count;
    std::string report;
  } kCases[] = {
      {"0.3 lines", {0, 0.3}, false, {}, 1, "WheelPositive column=10 row=5 modifiers=0"},
      {"3.6 lines", {0, 3.6}, false, {}, 4, "WheelPositive column=10 row=5 modifiers=0"},
      {"25 lines", {0, 25}, false, {}, 10, "WheelPositive column=10 row=5 modifiers=0"},
      {"40 px at 17-px lines", {0, -40}, true, {}, 2, "WheelNegative column=10 row=5 modifiers=0"},
      {"Super", {0, 1}, false, super(), 1, "WheelPositive column=10 row=5 modifiers=10"},
      {"Shift and Super", {0, -1}, false, {.shift = true, .super_key = true}, 1,
       "WheelNegative column=10 row=5 modifiers=11"},
      {"a sideways swipe", {3, 0}, false, {}, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    view().core.interrupt_predictions = false;
    const korvo_ui::ScrollWheelEvent e{at(10, 5), c.delta, c.precise, c.mods};
    act([&](auto& v, auto& w, auto& cx) { on_pane_scroll(v, e, w, cx); });
    // Has to come before reports(), whose marker sets the flag even when the wheel sent nothing.
    EXPECT_EQ(view().core.interrupt_predictions, c.count > 0);
    EXPECT_EQ(reports(), Lines(c.count, c.report));
  }
}

}  // namespace
}  // namespace korvo::gui
