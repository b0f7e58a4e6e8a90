// The file list's and header's state steps: directory clicks, folding, the Markdown modes and
// which files qualify for the review.
#include "korvo/gui/diff/list_clicks.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/test_state.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;

TEST(ListClicks, AFolderClickTogglesItsOwnLayersKeyAndSelectsIt) {
  DiffState state;
  // The layer is part of the key, so the two src folders collapse separately.
  const diff_model::LayerPath staged{Layer::Staged, "src"};
  const diff_model::LayerPath worktree{Layer::Worktree, "src"};
  toggle_folder(state, staged);
  EXPECT_TRUE(state.collapsed.contains(staged));
  EXPECT_FALSE(state.collapsed.contains(worktree)) << "the same path in another layer";
  EXPECT_EQ(state.focused_folder, staged);
  toggle_folder(state, staged);
  EXPECT_FALSE(state.collapsed.contains(staged));
  EXPECT_EQ(state.focused_folder, staged) << "a second click keeps it selected";
}

TEST(ListClicks, FoldingClosesTheEditorAndRangeButUnfoldingLeavesThem) {
  // toggle_fold does nothing without a selection, so the test needs a state in which the file is
  // already selected.
  DiffState state = state_with({listed(Layer::Worktree, "a.txt")}, {hunk(1, 1, {"+x"})});
  state.composer.open = true;
  state.range_active = true;
  toggle_fold(state);
  EXPECT_TRUE(state.folded.contains(*state.selection));
  EXPECT_FALSE(state.composer.open);
  EXPECT_FALSE(state.range_active);
  EXPECT_TRUE(state.animate_chevron);
  // Opened again by hand while the file is folded, so that unfolding has something to leave alone.
  state.composer.open = true;
  toggle_fold(state);
  EXPECT_TRUE(state.folded.empty());
  EXPECT_TRUE(state.composer.open);
  EXPECT_TRUE(state.loaded) << "nothing loaded is dropped";
}

TEST(ListClicks, TheModesMoveTheSwitchesAndAskForTheTextOnlyWhenThePreviewFlips) {
  struct Step {
    ReviewMode mode;
    bool reads;
    bool preview;
    bool full;
  };
  // From the plain diff: Full, then Changed (no new read), then Diff, then Diff again.
  const Step steps[] = {{ReviewMode::Full, true, true, true},
                        {ReviewMode::Changed, false, true, false},
                        {ReviewMode::Changed, false, true, false},
                        {ReviewMode::Diff, true, false, false},
                        {ReviewMode::Diff, false, false, false},
                        {ReviewMode::Changed, true, true, false}};
  DiffState state;
  // One state runs through all the steps, so each starts from the switches the last one left. The
  // second Diff reports false because the preview is already off.
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.mode));
    // Opened before each step, so that finding it closed afterwards can only be the work of that
    // step.
    state.composer.open = true;
    EXPECT_EQ(choose_mode(state, step.mode), step.reads);
    EXPECT_EQ(state.markdown_preview, step.preview);
    EXPECT_EQ(state.full_file, step.full);
    // Reads the mode back from the two switches, which shows that choose_mode and review_mode
    // agree.
    EXPECT_EQ(review_mode(state), step.mode);
    EXPECT_EQ(state.composer.open, !step.reads) << "only a flip closes the editor";
  }
}

TEST(ListClicks, OnlyMarkdownTextThatStillExistsQualifiesForTheReview) {
  struct Case {
    const char* path;
    const char* status;
    bool binary;
    bool qualifies;
  };
  // The extension matches in either case and must be the last one, so notes.md.txt fails. A bare
  // "md" and a file named just ".md" do not count as Markdown. The deleted and the binary file
  // have good paths and fail on their other fields.
  const Case cases[] = {{"docs/NOTES.MD", "M", false, true}, {"a/readme.markdown", "A", false, true},
                        {"md", "M", false, false},           {"docs/.md", "M", false, false},
                        {"gone.md", "D", false, false},      {"img.md", "M", true, false},
                        {"notes.md.txt", "M", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ChangedFile file = listed(Layer::Worktree, c.path);
    file.status = c.status;
    file.binary = c.binary;
    EXPECT_EQ(qualifies_for_review(file), c.qualifies);
  }
}

TEST(ListClicks, TheSelectedFileIsFoundByLayerAndPathAmongAllFiles) {
  // The same path in two layers, so a search by path alone could return the staged file.
  DiffState state = state_with({listed(Layer::Staged, "a.txt"), listed(Layer::Worktree, "a.txt")},
                               {});
  state.selection = diff_model::LayerPath{Layer::Worktree, "a.txt"};
  state.search = "zzz";  // the filter hides it from the list, not from the body
  ASSERT_NE(selected_file(state), nullptr);
  EXPECT_EQ(selected_file(state)->layer, Layer::Worktree);
  // The path is listed twice but not in this layer, so there is no match to return.
  state.selection = diff_model::LayerPath{Layer::Untracked, "a.txt"};
  EXPECT_EQ(selected_file(state), nullptr);
}

TEST(ListClicks, AMenusOwnTriggerRightAfterItsDismissalLeavesItClosed) {
  using diff_model::HeaderMenu;
  using namespace std::chrono_literals;
  // Each time below is made from this one, so the guard is tested to the millisecond without
  // waiting.
  const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
  DiffState state;
  // No dismissal is recorded yet, so these three clicks work at the same instant without the guard
  // stepping in.
  toggle_menu(state, HeaderMenu::Layout, t0);
  EXPECT_EQ(state.header_menu, HeaderMenu::Layout);
  toggle_menu(state, HeaderMenu::Filter, t0);
  EXPECT_EQ(state.header_menu, HeaderMenu::Filter) << "the other menu opens, the first closes";
  toggle_menu(state, HeaderMenu::Filter, t0);
  EXPECT_FALSE(state.header_menu) << "its own trigger closes it";

  struct Case {
    const char* name;
    HeaderMenu trigger;
    std::chrono::milliseconds after;
    std::optional<HeaderMenu> open;
  };
  // The guard compares with a strict less-than: 249 ms is held back and 250 ms opens the menu. It
  // also compares the menu, so the other trigger works at 0 ms.
  const Case cases[] = {{"the dismissing press itself", HeaderMenu::Layout, 0ms, std::nullopt},
                        {"just inside the guard", HeaderMenu::Layout, 249ms, std::nullopt},
                        {"250 ms later", HeaderMenu::Layout, 250ms, HeaderMenu::Layout},
                        {"the other menu at once", HeaderMenu::Filter, 0ms, HeaderMenu::Filter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, since the one before may have left a menu open or none.
    state.header_menu = HeaderMenu::Layout;
    dismiss_menu(state, t0);
    EXPECT_FALSE(state.header_menu);
    toggle_menu(state, c.trigger, t0 + c.after);
    EXPECT_EQ(state.header_menu, c.open);
    // Holds for the other menu's click too: toggle_menu takes the record out before it looks at
    // which menu it names.
    EXPECT_FALSE(state.menu_dismissed) << "read once";
  }
  // Both are cleared first, so a record found afterwards could only come from this call.
  state.header_menu.reset();
  state.menu_dismissed.reset();
  dismiss_menu(state, t0);
  EXPECT_FALSE(state.menu_dismissed) << "nothing open, nothing dismissed";
}

}  // namespace
}  // namespace korvo::gui::diff
