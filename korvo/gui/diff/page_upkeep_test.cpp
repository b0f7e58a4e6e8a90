// The Changes page's frame upkeep: the display list built only when what it shows changed, the
// rows it asks to reveal, and the Markdown review's rows and marks.
#include "korvo/gui/diff/page_upkeep.h"

#include <gtest/gtest.h>

#include <functional>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/test_state.h"

namespace korvo::gui::diff {
namespace {

using namespace diff::testing;

// One hunk of ten lines under its header, with a note on new line 3.
DiffState loaded_state() {
  return state_with({listed(Layer::Worktree, "a.txt")},
                    {hunk(1, 1, {" 1", " 2", "-3", "+3", " 4", " 5", " 6", " 7", " 8", " 9"})},
                    {note("A", 3, 3)});
}

// Takes one state through a first build, a run of steady frames, a series of single changes, a
// fetch of the same diff and finally the loss of the loaded diff.
TEST(PageUpkeep, TheDisplayListIsBuiltOnlyWhenWhatItShowsChanged) {
  DiffState state = loaded_state();
  DisplayUpkeep first = keep_display_list(state, false);
  EXPECT_TRUE(first.rebuilt);
  EXPECT_TRUE(first.to_top) << "a newly applied diff starts at the top";
  EXPECT_EQ(first.reveal, state.display_list->row_to_display[state.cursor]) << "the cursor";
  EXPECT_EQ(state.display_list->rows.size(), 12u) << "header, ten lines, the note";
  const auto built = state.display_generation;

  // The first call stored its key and spent the scroll flags, so these frames find nothing to
  // build or reveal.
  for (int frame = 0; frame < 100; ++frame) {
    const DisplayUpkeep steady = keep_display_list(state, false);
    ASSERT_FALSE(steady.rebuilt) << "frame " << frame;
    ASSERT_FALSE(steady.reveal);
  }
  EXPECT_EQ(state.display_generation, built);

  // Each change below builds the list once more; none starts it at the top again.
  const struct {
    // The rows run in order on the same state, so each count follows from the one before. Unified
    // shows 1 header + 10 lines + 1 note = 12; split puts -3 and +3 in one entry, giving 11; the
    // second note makes 12 and the editor 13; closing it returns to 12, and unified ends at 1 + 10
    // + 2 = 13.
    const char* what;
    std::function<void(DiffState&)> change;
    bool split;
    std::size_t entries;
  } kChanges[] = {
      {"split", [](DiffState&) {}, true, 11},
      {"a note arrives",
       [](DiffState& s) {
         // A copy is moved in, so the argument does not refer to the list inside the state being
         // changed.
         ChangeList list = *s.changes;
         diff_model::apply_change_list(s, std::move(list), {note("A", 3, 3), note("B", 5, 5)});
       },
       true, 12},
      {"the editor opens", [](DiffState& s) { ASSERT_TRUE(begin_note(s).opened); }, true, 13},
      {"its anchor moves", [](DiffState& s) { s.composer.anchor_row = 9; }, true, 13},
      {"the editor closes", [](DiffState& s) { s.composer = {}; }, true, 12},
      {"unified again", [](DiffState&) {}, false, 13},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    c.change(state);
    // Read after the change and before the upkeep, so the + 1 below counts the upkeep's own build
    // alone.
    const auto before = state.display_generation;
    const DisplayUpkeep upkeep = keep_display_list(state, c.split);
    EXPECT_TRUE(upkeep.rebuilt);
    EXPECT_FALSE(upkeep.to_top);
    EXPECT_EQ(state.display_generation, before + 1);
    EXPECT_EQ(state.display_list->rows.size(), c.entries);
    EXPECT_FALSE(keep_display_list(state, c.split).rebuilt) << "and not again";
  }

  // The same file's diff fetched again: stale, built again from the top.
  FileDiff again = state.loaded->diff;
  diff_model::apply_file_diff(state, Layer::Worktree, "a.txt", std::move(again));
  // to_top is taken from reset_list_scroll only during a rebuild, so a true here shows that the
  // list was built again as well.
  EXPECT_TRUE(keep_display_list(state, false).to_top);

  // Without a loaded diff the upkeep swaps in an empty list and resets the key, and leaves rebuilt
  // false.
  state.loaded.reset();
  keep_display_list(state, false);
  EXPECT_TRUE(state.display_list->rows.empty());
  EXPECT_EQ(state.display_key.state, diff_model::DisplayCache::None);
}

TEST(PageUpkeep, TheEditorIsRevealedForTwoFramesAndTheCursorOnce) {
  DiffState state = loaded_state();
  // Uses up the flags of the first build, so the reveals below come only from what the test sets.
  keep_display_list(state, false);
  state.cursor = 8;
  // The cursor is not part of the display key, so moving it builds nothing; this flag is what
  // brings its entry into view.
  state.scroll_to_cursor = true;
  EXPECT_EQ(keep_display_list(state, false).reveal, state.display_list->row_to_display[8]);
  EXPECT_FALSE(keep_display_list(state, false).reveal) << "once";

  // Opening the editor changes the key, so the next call rebuilds and also sets the cursor flag.
  // The reveal counter then runs 2, 1, 0: the first frame reveals and asks for another, the second
  // reveals and does not, the third reveals nothing.
  ASSERT_TRUE(begin_note(state).opened);
  const DisplayUpkeep opened = keep_display_list(state, false);
  ASSERT_TRUE(opened.reveal);
  EXPECT_TRUE(std::holds_alternative<diff_model::EditorEntry>(
      state.display_list->rows[*opened.reveal]))
      << "the editor wins over the cursor the build reveals";
  EXPECT_TRUE(opened.again);
  const DisplayUpkeep second = keep_display_list(state, false);
  EXPECT_EQ(second.reveal, opened.reveal);
  EXPECT_FALSE(second.again);
  EXPECT_FALSE(keep_display_list(state, false).reveal);
}

constexpr char kShortReadme[] = "# Title\n\nFirst paragraph.\n";

TEST(PageUpkeep, TheReviewsRowsFollowTheirKeyAndTheMarksTheFullFileSwitch) {
  DiffState state = state_with({listed(Layer::Worktree, "README.md")},
                               {hunk(1, 1, {" # Title", " ", "-Old.", "+First paragraph."})});
  int builds = 0;
  // Returns one default row per block, since only the number of calls and the presence of the
  // flags are checked. The state is captured by reference, so full_file is read as it stands at
  // each build.
  const PreviewRowBuilder build = [&](auto blocks, auto, const NoteComposer&, const auto& marks) {
    ++builds;
    EXPECT_EQ(marks.has_value(), !state.full_file) << "marks only in the Changed mode";
    return std::vector<PreviewRow>(blocks.size());
  };
  EXPECT_FALSE(keep_preview_rows(state, build));
  EXPECT_EQ(builds, 0) << "the preview switch is off";

  state.markdown_preview = true;
  // The fingerprint must equal the listed file's, or the text is dropped and the answer is false.
  ASSERT_TRUE(apply_preview(state, {Layer::Worktree, "README.md", "f1"}, kShortReadme, false));
  // The first of the ten frames builds because the new text has no rows yet; the other nine find
  // the same key.
  for (int frame = 0; frame < 10; ++frame) keep_preview_rows(state, build);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(state.preview->content->marks);

  // The switch leaves preview_rows_key unchanged, so this build comes from force_rebuild alone.
  state.full_file = true;
  keep_preview_rows(state, build);
  EXPECT_EQ(builds, 2) << "the marks went off";
  EXPECT_FALSE(state.preview->content->marks);

  const auto key = preview_rows_key(state);
  begin_note_lines(state, 1, 1);
  EXPECT_NE(preview_rows_key(state), key) << "the composer is part of the key";
  EXPECT_TRUE(keep_preview_rows(state, build)) << "the editor's reveal wants one more frame";
  EXPECT_EQ(builds, 3);

  // The marks are brought up to date before the builder is tested, so the forced rebuild stays
  // pending although no row is built.
  state.full_file = false;
  EXPECT_FALSE(keep_preview_rows(state, {})) << "without the review's builder nothing is built";
  EXPECT_TRUE(state.preview->content->marks);
  EXPECT_TRUE(state.preview->content->force_rebuild) << "for when it is there";
}

}  // namespace
}  // namespace korvo::gui::diff
