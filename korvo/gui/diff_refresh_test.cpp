/*
 * Tests the state steps on hand-built lists and diffs, with no worker or window involved. Small
 * builders make the files, lists and diffs; a table then covers how a refresh picks the selection,
 * and the later tests run several steps on one DiffState, so their order matters: what one call
 * leaves in the state is the starting point of the next. notes_revision stands in for a redraw of
 * the rows, as it grows when they are laid out afresh.
 */
#include "korvo/gui/diff_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::diff_model {
namespace {

// The path serves as old path too, as for a file that was not renamed. It is copied first and
// moved second, an order that must stay.
ChangedFile file(Layer layer, std::string path, std::string fingerprint = "f1") {
  ChangedFile f;
  f.layer = layer;
  f.path = path;
  f.old_path = std::move(path);
  f.fingerprint = std::move(fingerprint);
  return f;
}

ChangeList list_of(std::vector<ChangedFile> files) {
  ChangeList list;
  list.files = std::move(files);
  return list;
}

// A diff of one hunk with `lines` context lines: a header row and one row per line.
FileDiff diff_with(std::size_t lines) {
  FileDiff diff;
  Hunk hunk;
  hunk.header = "@@ -1 +1 @@";
  // The lines are left at their defaults, since these tests look at the number of rows and not at
  // their text.
  for (std::size_t i = 0; i < lines; ++i) hunk.lines.push_back(DiffLine{});
  diff.hunks.push_back(std::move(hunk));
  return diff;
}

// Each case gives the selection and pending selection before a refresh, the files it brings, and
// the selection and effect expected after it. The order of the files is deliberately not the order
// of display: in the second case b.txt comes first in the list, yet the staged a.txt is chosen
// because its row is shown first.
TEST(ChangeListRefresh, WhichFileARefreshSelects) {
  const ChangedFile staged_a = file(Layer::Staged, "a.txt");
  const ChangedFile work_a = file(Layer::Worktree, "a.txt");
  const ChangedFile untracked_a = file(Layer::Untracked, "a.txt");
  const ChangedFile work_b = file(Layer::Worktree, "b.txt");
  const struct {
    const char* name;
    std::optional<LayerPath> selected;
    std::optional<PendingSelection> pending;
    std::vector<ChangedFile> files;
    std::optional<LayerPath> want;
    ListApplied effect;
  } kCases[] = {
      {"a file still listed gets its diff again",
       LayerPath{Layer::Worktree, "b.txt"},
       std::nullopt,
       {work_a, work_b},
       LayerPath{Layer::Worktree, "b.txt"},
       {false, true}},
      {"a vanished one without a pending selection gives the first row shown",
       LayerPath{Layer::Worktree, "gone.txt"},
       std::nullopt,
       {work_b, staged_a},
       LayerPath{Layer::Staged, "a.txt"},
       {true, true}},
      {"an empty list selects nothing and fetches nothing",
       LayerPath{Layer::Worktree, "b.txt"},
       std::nullopt,
       {},
       std::nullopt,
       {true, false}},
      {"an unstaged pending selection finds the working tree's file first",
       std::nullopt,
       PendingSelection{"a.txt", true},
       {staged_a, untracked_a, work_a},
       LayerPath{Layer::Worktree, "a.txt"},
       {true, true}},
      {"then the untracked one",
       std::nullopt,
       PendingSelection{"a.txt", true},
       {staged_a, untracked_a},
       LayerPath{Layer::Untracked, "a.txt"},
       {true, true}},
      {"a staged pending selection finds only the staged file",
       std::nullopt,
       PendingSelection{"a.txt", false},
       {work_b, work_a, staged_a},
       LayerPath{Layer::Staged, "a.txt"},
       {true, true}},
      {"a pending selection not listed falls back to the first row",
       std::nullopt,
       PendingSelection{"missing.txt", false},
       {work_b},
       LayerPath{Layer::Worktree, "b.txt"},
       {true, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case, so no selection or list carries over.
    DiffState state;
    state.selection = c.selected;
    state.pending_selection = c.pending;
    // An empty loaded diff is enough to see whether the refresh kept or dropped it.
    state.loaded = LoadedFile{};
    const ListApplied effect = apply_change_list(state, list_of(c.files), {});
    EXPECT_EQ(state.selection, c.want);
    EXPECT_EQ(effect.reselected, c.effect.reselected);
    EXPECT_EQ(effect.fetch_diff, c.effect.fetch_diff);
    EXPECT_FALSE(state.pending_selection) << "a pending selection is taken by the first refresh";
    // The two go together: a selection that stays keeps its diff, and one set anew, even to
    // nothing, loses it.
    EXPECT_EQ(state.loaded.has_value(), !c.effect.reselected) << "a new selection drops the diff";
  }
}

TEST(ChangeListRefresh, AFailedListKeepsTheListAndNewNotesRedrawTheRows) {
  DiffState state;
  // This first list also selects a.txt, which the notes further down rely on.
  apply_change_list(state, list_of({file(Layer::Worktree, "a.txt")}), {});
  apply_list_error(state, "Could not reach the daemon");
  EXPECT_EQ(state.list_error, "Could not reach the daemon");
  ASSERT_TRUE(state.changes);
  EXPECT_EQ(state.changes->files.size(), 1u);

  // Read after the first refresh, whose new selection already moved the revision.
  const auto rows = state.notes_revision;
  apply_change_list(state, list_of({file(Layer::Worktree, "a.txt")}), {});
  EXPECT_FALSE(state.list_error);
  EXPECT_EQ(state.notes_revision, rows) << "same notes, same selection: rows stay";
  LineNote note;
  // The note has to name the selected file to be counted in file_notes.
  note.path = "a.txt";
  // The list and selection are as before, so the growth in the revision comes from the note alone.
  apply_change_list(state, list_of({file(Layer::Worktree, "a.txt")}), {note});
  EXPECT_GT(state.notes_revision, rows);
  EXPECT_EQ(state.file_notes.size(), 1u);
}

TEST(FileDiffArrival, TheCursorStaysOnTheSameFileAndStartsOnLineOneOfAnother) {
  DiffState state;
  apply_change_list(state, list_of({file(Layer::Worktree, "a.txt"), file(Layer::Worktree, "b")}),
                    {});
  // The steps below answer for a.txt and would be dropped if another file were selected.
  ASSERT_EQ(state.selection, (LayerPath{Layer::Worktree, "a.txt"}));
  // Plays the part of the window, which records the request when it starts a fetch.
  state.fetching = selected_key(state);

  // Nine lines and the hunk header make ten rows. The cursor starts on row 1, past the header, and
  // row 7 set below is still in range when the same diff comes again.
  EXPECT_FALSE(apply_file_diff(state, Layer::Worktree, "a.txt", diff_with(9)));
  EXPECT_FALSE(state.fetching) << "the answer ends the request";
  EXPECT_EQ(state.cursor, 1u);
  EXPECT_TRUE(state.scroll_to_cursor);
  state.cursor = 7;
  EXPECT_FALSE(apply_file_diff(state, Layer::Worktree, "a.txt", diff_with(9)));
  EXPECT_EQ(state.cursor, 7u) << "the same diff again keeps the cursor";
  // Two lines and the header make rows 0 to 2, so the cursor falls from 7 to 2.
  EXPECT_FALSE(apply_file_diff(state, Layer::Worktree, "a.txt", diff_with(2)));
  EXPECT_EQ(state.cursor, 2u) << "clamped to the last of its three rows";

  // Another file: line 1, or 0 when it has one row.
  state.selection = LayerPath{Layer::Worktree, "b"};
  // The loaded diff is still that of a.txt, so b counts as another file and the cursor goes from 2
  // to 1 instead of being kept.
  apply_file_diff(state, Layer::Worktree, "b", diff_with(4));
  EXPECT_EQ(state.cursor, 1u);
  // Without this b would count as the same file, and the 0 below would come from clamping instead
  // of from the starting row of a newly opened file.
  state.loaded.reset();
  apply_file_diff(state, Layer::Worktree, "b", diff_with(0));
  EXPECT_EQ(state.cursor, 0u);

  // Not the selection: dropped.
  apply_file_diff(state, Layer::Worktree, "a.txt", diff_with(5));
  // The answer for a.txt left the diff of b in place.
  EXPECT_EQ(state.loaded->key.path, "b");

  // b is still selected, so its failure is reported and its older diff is cleared.
  const auto failed = apply_file_diff(state, Layer::Worktree, "b", std::unexpected("gone"));
  EXPECT_EQ(failed, "Could not load b: gone");
  EXPECT_FALSE(state.loaded);
}

// Fills both kinds of state, what belongs to the endpoint and what is a display choice, then
// checks that the reset parts them.
TEST(ChangesReset, KeepsOnlyTheDisplayChoices) {
  DiffState state;
  state.endpoint = std::optional<std::string>("box");
  apply_change_list(state, list_of({file(Layer::Worktree, "a.txt")}), {});
  state.filter = FileFilter::WithNotes;
  state.display = FileDisplay::Tree;
  state.refresh_pending = true;
  state.last_fetch = std::chrono::steady_clock::now();
  // Set after the refresh, so it is still waiting when the reset comes.
  state.pending_selection = PendingSelection{"a.txt", false};
  reset_for_endpoint(state);
  EXPECT_FALSE(state.endpoint);
  EXPECT_FALSE(state.changes);
  EXPECT_FALSE(state.selection);
  EXPECT_FALSE(state.refresh_pending);
  EXPECT_FALSE(state.last_fetch);
  EXPECT_FALSE(state.pending_selection);
  EXPECT_EQ(state.filter, FileFilter::WithNotes);
  EXPECT_EQ(state.display, FileDisplay::Tree);
}

}  // namespace
}  // namespace korvo::gui::diff_model
