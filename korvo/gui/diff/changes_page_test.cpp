// The Changes page inside a main window: the arrangement by width and the divider each one
// shows, the list width from the layout at opening, a divider press starting its drag, the
// header's count and tooltips, the search row, the status bar, the list's commands on the
// window, and the discard prompt that waits for its confirmation. The display list's builds and
// the list's kept width have files of their own.
#include "korvo/gui/diff/changes_page.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/changes_page_test_support.h"
#include "korvo/gui/diff/changes_rows.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/diff_refresh.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/splitter_state.h"

namespace korvo::gui {
namespace {

using diff::testing::listed;
using diff::testing::state_with;
using diff_model::Layer;
using testing::ChangesPageWindow;

// The cases stand on both sides of the switch: at 639 px the list lies above the body and takes
// the full 639, at 640 px it moves beside the body and is 280 wide.
TEST(ChangesPage, TheWidthDecidesWhereTheListStands) {
  struct Case {
    float width;
    const char* divider;
    const char* absent;
    double list_width;  // 0: the page's width (stacked)
  };
  const Case cases[] = {{639, "korvo-diff-divider", "korvo-diff-side-divider", 639},
                        {640, "korvo-diff-side-divider", "korvo-diff-divider", 280},
                        {700, "korvo-diff-side-divider", "korvo-diff-divider", 280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ChangesPageWindow w(c.width);
    w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
    // has() draws a frame first, so the bounds read below already belong to the state set above.
    EXPECT_TRUE(w.has(c.divider));
    EXPECT_FALSE(w.has(c.absent));
    EXPECT_NEAR(w.page.bounds("korvo-diff-files")->width(), c.list_width, 0.5);
    EXPECT_FLOAT_EQ(w.view().splitters.changes_panel_width, c.width) << "for the drag's range";
  }
}

// Covers both arrangements, since each has its own divider, its own drag record and its own
// pointer axis.
TEST(ChangesPage, ADividerPressRecordsWhereItsDragBegan) {
  ChangesPageWindow side(1000);
  side.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // The stored width is below what the page shows. The drag has to begin at the visible 180; begun
  // at 100, the first move would make the list jump by 80 px.
  side.view().splitters.diff_list_width = 100.0f;  // shown as 180
  side.page.draw();
  EXPECT_NEAR(side.page.bounds("korvo-diff-files")->width(), 180, 0.5);
  const QPointF at = side.page.center_of("korvo-diff-side-divider");
  side.page.mouse_down_at(at);
  // Fatal on failure, because the record is dereferenced in the next lines.
  ASSERT_TRUE(side.view().splitters.diff_list_width_drag);
  EXPECT_FLOAT_EQ(side.view().splitters.diff_list_width_drag->start_pointer, at.x());
  EXPECT_FLOAT_EQ(side.view().splitters.diff_list_width_drag->start_size, 180);
  side.page.mouse_up_at(at);

  ChangesPageWindow stacked(600);
  stacked.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
  // Unlike the width above, this height is shown as stored, so the drag starts at the same 150.
  stacked.view().splitters.diff_list_height = 150;
  stacked.page.draw();
  EXPECT_NEAR(stacked.page.bounds("korvo-diff-files")->height(), 150, 0.5);
  const QPointF on = stacked.page.center_of("korvo-diff-divider");
  stacked.page.mouse_down_at(on);
  ASSERT_TRUE(stacked.view().splitters.diff_list_drag);
  // The stacked divider moves up and down, so the pointer's y is recorded here, where the side
  // divider recorded x.
  EXPECT_FLOAT_EQ(stacked.view().splitters.diff_list_drag->start_pointer, on.y());
  EXPECT_FLOAT_EQ(stacked.view().splitters.diff_list_drag->start_size, 150);
  stacked.page.mouse_up_at(on);
}

// Walks one window through its states in order: no list, an empty list, then one file with one
// open note. Later checks build on the earlier clicks.
TEST(ChangesPage, HeaderSearchRowAndStatusBar) {
  ChangesPageWindow w;
  EXPECT_FALSE(w.has("korvo-diff-search")) << "no list yet";
  w.changes() = state_with({}, {});
  EXPECT_FALSE(w.has("korvo-diff-search")) << "no files";
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {diff::testing::hunk(1, 1, {"+x"})},
                           {diff::testing::note("A", 1, 1)});
  EXPECT_TRUE(w.has("korvo-diff-search"));
  EXPECT_FALSE(w.has("korvo-diff-search-clear"));
  EXPECT_TRUE(w.shows("1 open notes"));
  EXPECT_FALSE(w.shows("Refreshing…"));
  // The press sets the status in the state, and the bar appears with the next frame because the
  // status is no longer empty.
  w.page.click("korvo-diff-refresh");
  EXPECT_TRUE(w.shows("Refreshing…")) << "the status bar";
  w.page.click("korvo-diff-view");
  EXPECT_EQ(w.changes().display, diff_model::FileDisplay::Tree);

  // Only the field is changed, not state.search, so this also proves that a frame carries the
  // field's text over. The message shows the text without its outer spaces.
  w.view().pages.get<diff::ChangesWindow>().changes_filter.update(
      [](text_input::TextInput& field, korvo_ui::Context& cx) { field.set_text(" zz ", cx); });
  EXPECT_TRUE(w.shows("No files match \u201czz\u201d")) << "typing filters the list";
  ASSERT_TRUE(w.has("korvo-diff-search-clear"));
  w.page.click("korvo-diff-search-clear");
  EXPECT_TRUE(w.changes().search.empty());
  // The frame drawn by this check copies the field into the state again; the clear button stays
  // away only if the field itself was emptied too.
  EXPECT_FALSE(w.has("korvo-diff-search-clear"));
}

// Besides choosing from both menus, this checks the short time after a dismissal in which the
// trigger does not open its menu again.
TEST(ChangesPage, HeaderMenusOpenCloseAndChoose) {
  using namespace std::chrono_literals;
  ChangesPageWindow w;
  w.changes() = state_with({listed(Layer::Worktree, "a.txt")}, {});
  w.page.draw();
  w.page.click("korvo-diff-filter");
  EXPECT_EQ(w.changes().header_menu, diff_model::HeaderMenu::Filter);
  ASSERT_TRUE(w.has("korvo-diff-menu"));
  // The interface font size S is 13 here, so the menu is 13 + 155 = 168 px wide.
  EXPECT_NEAR(w.page.bounds("korvo-diff-menu")->width(), 13 + 155, 0.5) << "S + 155";
  EXPECT_TRUE(w.shows("Show unviewed"));
  EXPECT_TRUE(w.shows("Show all"));
  w.page.click("korvo-diff-filter-Unviewed");
  EXPECT_EQ(w.changes().filter, diff_model::FileFilter::Unviewed);
  EXPECT_EQ(w.changes().layout, diff_model::DiffLayout::Auto) << "the layout is untouched";
  EXPECT_FALSE(w.has("korvo-diff-menu"));

  // The press outside the open menu lands on its own trigger: it stays closed.
  w.page.click("korvo-diff-layout");
  ASSERT_TRUE(w.has("korvo-diff-menu"));
  // One click does two things: the press outside the menu dismisses it, then the trigger asks to
  // toggle it. The test clock has not moved between them, so the toggle counts as part of the
  // dismissal and the menu is not opened again.
  w.page.click("korvo-diff-layout");
  EXPECT_FALSE(w.has("korvo-diff-menu"));
  w.f.clock.advance(250ms);
  w.page.click("korvo-diff-layout");
  EXPECT_TRUE(w.has("korvo-diff-menu")) << "250 ms after the dismissal it opens";
  w.page.click("korvo-diff-layout-Split");
  EXPECT_EQ(w.changes().layout, diff_model::DiffLayout::Split);
  EXPECT_TRUE(w.changes().scroll_to_cursor);
}

// The commands are run on the view directly, with no click on the list, so this tests their effect
// and not the elements that send them.
TEST(ChangesPage, TheListsCommandsReachTheWindow) {
  ChangesPageWindow w;
  w.changes() = state_with({listed(Layer::Worktree, "src/a.txt"), listed(Layer::Staged, "b.txt")}, {});
  w.run(diff::FolderToggled{{Layer::Worktree, "src"}});
  EXPECT_TRUE(w.changes().collapsed.contains({Layer::Worktree, "src"}));
  EXPECT_EQ(w.changes().focused_folder, (diff_model::LayerPath{Layer::Worktree, "src"}));
  // The viewed set is keyed by the file's fingerprint, not by its path.
  w.run(diff::ViewedToggled{"f1"});
  EXPECT_TRUE(w.changes().viewed.contains("f1"));
  // FoldToggled names no file and acts on the selected one, so there must be a selection before
  // the set is searched for it.
  ASSERT_TRUE(w.changes().selection);
  w.run(diff::FoldToggled{});
  EXPECT_TRUE(w.changes().folded.contains(*w.changes().selection));
}

// Each refused press fails a different check: s.c is listed but staged, while gone.c has a
// permitted layer but is not in the list. Only new.c passes both.
TEST(ChangesPage, DiscardAsksFirstAndOnlyForWorkingTreeAndUntrackedFiles) {
  ChangesPageWindow w;
  w.changes() = state_with({listed(Layer::Untracked, "new.c"), listed(Layer::Staged, "s.c")}, {});
  w.run(diff::DiscardPressed{{Layer::Staged, "s.c"}});
  EXPECT_FALSE(w.view().menu_prompt) << "a staged file has no discard";
  w.run(diff::DiscardPressed{{Layer::Untracked, "gone.c"}});
  EXPECT_FALSE(w.view().menu_prompt) << "no longer listed";
  w.run(diff::DiscardPressed{{Layer::Untracked, "new.c"}});
  ASSERT_TRUE(w.view().menu_prompt);
  EXPECT_EQ(w.view().menu_prompt->title, "Discard changes");
  // get_if gives null when the prompt is of another kind, hence the fatal check before its fields
  // are read.
  const auto* kind = std::get_if<DiscardChanges>(&w.view().menu_prompt->kind);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->repository, "/src/app");
  EXPECT_EQ(kind->path, "new.c");
  // False because the file is in the Untracked layer; a Worktree file would give true.
  EXPECT_FALSE(kind->tracked);
  EXPECT_TRUE(w.changes().status.empty()) << "nothing runs before the answer";
}

}  // namespace
}  // namespace korvo::gui
