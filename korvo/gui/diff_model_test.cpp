// The diff model's pieces on hand-built inputs: which files a filter and a search keep, the file
// tree, highlighting, the display rows with notes and the editor, and the cursor. The whole model
// against a golden file is in diff_model_golden_test.cpp.
#include "korvo/gui/diff_model.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvo::gui::diff_model {
namespace {

// `old_path` is copied before `path` is moved from, and the fingerprint reads `file.path` for the
// same reason. Equal old and new paths stand for a file that was not renamed.
ChangedFile file_at(std::string path, Layer layer = Layer::Worktree) {
  ChangedFile file;
  file.old_path = path;
  file.path = std::move(path);
  file.layer = layer;
  file.fingerprint = "fp-" + file.path;
  return file;
}

TEST(DiffModelTest, FileMatches) {
  ChangedFile main_rs = file_at("src/Main.rs");
  ChangedFile renamed = file_at("docs/new.md");
  renamed.old_path = "docs/Old.md";
  ChangedFile main_rs_changed = main_rs;  // its diff changed after it was marked viewed
  main_rs_changed.fingerprint = "fp-later";
  ChangedFile daemon_viewed = file_at("v.txt");
  daemon_viewed.viewed = true;
  ChangedFile reviewed = file_at("r.txt");
  reviewed.modified_since_review = true;
  ChangedFile noted = file_at("n.txt");
  noted.notes = 3;
  // The set holds fingerprints, not paths: "fp-src/Main.rs" matches `main_rs`, while
  // `main_rs_changed` has the same path and still counts as unviewed.
  const ViewedSet viewed_here = {"fp-src/Main.rs"};

  const struct {
    const char* name;
    const ChangedFile& file;
    Layer group;
    FileFilter filter;
    const char* search;
    // The `{}` cells bind this reference to temporaries that live as long as the table, because
    // brace initialisation of an aggregate extends them. Giving the struct a constructor would
    // leave them dangling.
    const ViewedSet& viewed;
    bool want;
  } kCases[] = {
      {"words in any case", main_rs, Layer::Worktree, FileFilter::All, "SRC  main", {}, true},
      {"every word must occur", main_rs, Layer::Worktree, FileFilter::All, "src lib", {}, false},
      {"blank search matches", main_rs, Layer::Worktree, FileFilter::All, " \t ", {}, true},
      {"other layer's group", main_rs, Layer::Staged, FileFilter::All, "", {}, false},
      {"rename by old path", renamed, Layer::Worktree, FileFilter::All, "old", {}, true},
      {"rename by new path", renamed, Layer::Worktree, FileFilter::All, "NEW", {}, true},
      {"viewed in this window", main_rs, Layer::Worktree, FileFilter::Unviewed, "", viewed_here,
       false},
      {"fingerprint changed since", main_rs_changed, Layer::Worktree, FileFilter::Unviewed, "",
       viewed_here, true},
      {"viewed by the daemon", daemon_viewed, Layer::Worktree, FileFilter::Unviewed, "", {}, false},
      {"modified since review",
       reviewed,
       Layer::Worktree,
       FileFilter::ModifiedSinceReview,
       "",
       {},
       true},
      {"not modified since review",
       main_rs,
       Layer::Worktree,
       FileFilter::ModifiedSinceReview,
       "",
       {},
       false},
      {"with notes", noted, Layer::Worktree, FileFilter::WithNotes, "", {}, true},
      {"without notes", main_rs, Layer::Worktree, FileFilter::WithNotes, "", {}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_matches(c.file, c.group, c.filter, c.search, c.viewed), c.want);
  }
}

TEST(DiffModelTest, SearchTextExpandsCollapsedDirectories) {
  // Both files sit in directory "a/b" but in different layers, so collapsing it for Worktree must
  // leave the Staged file, index 1, visible.
  std::vector<ChangedFile> files = {file_at("a/b/c.txt"), file_at("a/b/d.txt", Layer::Staged)};
  DiffState state;
  state.changes = ChangeList{};
  state.changes->files = files;
  state.display = FileDisplay::Tree;
  state.collapsed = {{Layer::Worktree, "a/b"}};

  std::vector<std::size_t> worktree = {0};
  auto rows = build_tree(files, worktree, Layer::Worktree, state.collapsed, false);
  // "a" holds only "b", so the two merge into one row at depth 0. The row stays although it is
  // collapsed; only its file is left out.
  EXPECT_EQ(rows, (std::vector<TreeRow>{TreeDirectory{"a/b", "a/b", 0, false}}));
  // The same directory in another layer is another key.
  EXPECT_EQ(visible_files(state), (std::vector<std::size_t>{1}));

  // "c" occurs in "a/b/c.txt" but not in "a/b/d.txt", so the search also removes the Staged file
  // from the visible list.
  state.search = "c";
  // build_tree is told to expand by its last argument, whereas visible_files below has to derive
  // that from `state.search`.
  rows = build_tree(files, worktree, Layer::Worktree, state.collapsed, true);
  EXPECT_EQ(rows, (std::vector<TreeRow>{TreeDirectory{"a/b", "a/b", 0, true}, TreeFile{0, 1}}));
  EXPECT_EQ(visible_files(state), (std::vector<std::size_t>{0}));
}

TEST(DiffModelTest, DeepPathMergesIntoOneRowWithoutRecursion) {
  // 200,000 nested directories from a hostile listing: one merged row, no stack exhaustion.
  std::string deep;
  // The path gets 400,000 characters before the file name; the directory's own path is one
  // shorter, without the last slash.
  for (int i = 0; i < 200'000; ++i) deep += "d/";
  std::vector<ChangedFile> files = {file_at(deep + "f"), file_at("top")};
  std::vector<std::size_t> all = {0, 1};

  auto rows = build_tree(files, all, Layer::Worktree, {}, false);
  // The merged directory, its file and "top". The check is fatal because the lines below index all
  // three rows.
  ASSERT_EQ(rows.size(), 3u);
  const auto& dir = std::get<TreeDirectory>(rows[0]);
  EXPECT_EQ(dir.path, deep.substr(0, deep.size() - 1));
  EXPECT_EQ(dir.name, dir.path);
  // Merged names count as one level, so the file is at depth 1, not 200,000.
  EXPECT_EQ(rows[1], (TreeRow{TreeFile{0, 1}}));
  // "top" comes last because directories precede files at each level.
  EXPECT_EQ(rows[2], (TreeRow{TreeFile{1, 0}}));
}

// One hunk of `count` context lines.
FileDiff context_lines(std::size_t count) {
  FileDiff diff;
  diff.hunks.push_back({"@@", {}});
  // Line numbers start at 1, and a count of 0 would leave the hunk with no lines.
  for (std::uint32_t i = 1; i <= count; ++i) {
    diff.hunks[0].lines.push_back({LineKind::Context, i, i, "x\ty"});
  }
  return diff;
}

TEST(DiffModelTest, LongDiffsAreNotHighlighted) {
  // One span over whatever text arrives makes its length visible: 6 for the expanded "x    y",
  // where the raw "x\ty" would give 3.
  LineHighlighter highlight = [](std::string_view text) {
    return std::vector<HighlightSpan>{{0, text.size(), 3}};
  };
  const struct {
    std::size_t lines;
    // The limit is inclusive and counts lines, not rows: 4000 lines make 4001 rows with the header
    // and are still coloured.
    bool highlighted;
  } kCases[] = {{4000, true}, {4001, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lines);
    auto flat = flatten_diff(context_lines(c.lines), highlight);
    ASSERT_EQ(flat.rows.size(), c.lines + 1);
    EXPECT_TRUE(flat.rows[0].spans.empty());  // the header
    EXPECT_EQ(flat.rows[1].text, "x    y");
    // Spans cover the expanded text.
    auto want =
        c.highlighted ? std::vector<HighlightSpan>{{0, 6, 3}} : std::vector<HighlightSpan>{};
    EXPECT_EQ(flat.rows[1].spans, want);
    // The last row must agree with the first: colouring applies to the whole diff or to none of
    // it, rather than stopping at the limit.
    EXPECT_EQ(flat.rows.back().spans, want);
  }
  // Calling an empty std::function throws, so flatten_diff has to test for one before using it.
  EXPECT_TRUE(flatten_diff(context_lines(3), {}).rows[1].spans.empty());
}

// `kind` comes first here but last in RowLine. Text and spans stay empty because the tests using
// these rows work from kinds and numbers.
RowLine numbered_row(RowKind kind, std::optional<std::uint32_t> old_line,
                     std::optional<std::uint32_t> new_line) {
  return RowLine{"", {}, old_line, new_line, kind};
}

// The id is made from the range alone, so notes on different sides with the same range share it.
// Path and layer keep their defaults unless a test sets them.
LineNote note_on(NoteSide side, std::uint32_t start, std::uint32_t end) {
  LineNote note;
  note.id = fmt::format("{}-{}", start, end);
  note.side = side;
  note.start_line = start;
  note.end_line = end;
  return note;
}

TEST(DiffModelTest, EditorStandsAfterItsRowsNotes) {
  const std::vector<RowLine> rows = {numbered_row(RowKind::HunkHeader, {}, {}),
                                     numbered_row(RowKind::Context, 1, 1),
                                     numbered_row(RowKind::Addition, {}, 2)};
  const std::vector<LineNote> notes = {note_on(NoteSide::New, 1, 1)};
  const struct {
    const char* name;
    bool split;
    // Row 7 does not exist among the three rows, so that editor goes to the end of the list
    // instead of being dropped.
    std::optional<std::size_t> editor;
    std::vector<DisplayRow> want;
  } kCases[] = {
      {"unified",
       false,
       1,
       {HeaderEntry{0}, LineEntry{1}, NoteEntry{0}, EditorEntry{}, LineEntry{2}}},
      {"split",
       true,
       2,
       {HeaderEntry{0}, PairEntry{1, 1}, NoteEntry{0}, PairEntry{{}, 2}, EditorEntry{}}},
      {"anchor past the rows",
       false,
       7,
       {HeaderEntry{0}, LineEntry{1}, NoteEntry{0}, LineEntry{2}, EditorEntry{}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(display_rows(rows, c.split, notes, c.editor).rows, c.want);
  }
}

TEST(DiffModelTest, NoteAtCursor) {
  DiffState state;
  state.loaded = LoadedFile{};
  state.loaded->flat.rows = {
      numbered_row(RowKind::HunkHeader, {}, {}), numbered_row(RowKind::Context, 4, 5),
      numbered_row(RowKind::Deletion, 5, {}), numbered_row(RowKind::Addition, {}, 6)};
  // Row 1 has old 4 and new 5, so both notes hold it and the first wins. Row 2 has only old 5: the
  // number also lies in note 0's range 5 to 6, but that note is on the new side, so note 1 is the
  // answer.
  state.file_notes = {note_on(NoteSide::New, 5, 6), note_on(NoteSide::Old, 4, 5)};
  const struct {
    const char* name;
    std::size_t cursor;
    std::optional<std::size_t> want;
  } kCases[] = {
      {"hunk header, though a note covers the next line", 0, std::nullopt},
      {"both numbers: first note of either side", 1, 0},
      {"old number only: old-side notes", 2, 1},
      {"new number only: new-side notes", 3, 0},
      {"past the last row", 4, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    state.cursor = c.cursor;
    EXPECT_EQ(note_at_cursor(state), c.want);
  }
  state.loaded.reset();
  // Row 1 gave a note above, so the empty result must come from the missing diff and not from the
  // cursor left past the end by the last case.
  state.cursor = 1;
  EXPECT_EQ(note_at_cursor(state), std::nullopt);
}

TEST(DiffModelTest, RefreshFileNotesFollowsTheSelection) {
  DiffState state;
  LineNote staged = note_on(NoteSide::New, 1, 1);
  staged.path = "a";
  staged.layer = Layer::Staged;
  // The copy differs in layer only, so matching by path alone would return both notes.
  LineNote worktree = staged;
  worktree.layer = Layer::Worktree;
  state.notes = {staged, worktree};

  refresh_file_notes(state);
  EXPECT_TRUE(state.file_notes.empty());
  // The revision rises even when the result is empty. DisplayKey carries it, so a recompute that
  // kept the old number would leave an outdated display list looking current.
  EXPECT_EQ(state.notes_revision, 1u);

  state.selection = LayerPath{Layer::Worktree, "a"};
  refresh_file_notes(state);
  EXPECT_EQ(state.file_notes, std::vector<LineNote>{worktree});
  EXPECT_EQ(state.notes_revision, 2u);
}

}  // namespace
}  // namespace korvo::gui::diff_model

namespace korvo::gui::diff_model {
namespace {

TEST(DiffModelCursor, MovesOverLinesOnlyAndSwitchesSidesWithinAPair) {
  // A header, a split pair (deletion 1 beside addition 2), a deletion alone (3), a note and the
  // editor after it, and a context row (4).
  DisplayList shown;
  shown.rows = {HeaderEntry{0}, PairEntry{1, 2}, PairEntry{3, std::nullopt},
                NoteEntry{0},   EditorEntry{},   PairEntry{4, 4}};
  // Rows 1 and 2 share entry 1, and row 4 is at entry 5 because the note and the editor occupy
  // entries 3 and 4.
  shown.row_to_display = {0, 1, 1, 2, 5};
  EXPECT_EQ(move_cursor(shown, 2, NoteSide::New, +1), 3u) << "the pair's only row";
  EXPECT_EQ(move_cursor(shown, 3, NoteSide::New, +1), 4u) << "the note and the editor skipped";
  EXPECT_EQ(move_cursor(shown, 4, NoteSide::New, +12), 4u) << "stops at the end";
  // From entry 5 the first step up passes the editor and the note to entry 2, the second reaches
  // entry 1, whose old side is row 1.
  EXPECT_EQ(move_cursor(shown, 4, NoteSide::Old, -2), 1u);
  // Row 9 lies past the five mapped rows.
  EXPECT_EQ(move_cursor(shown, 9, NoteSide::New, +1), 9u) << "a row without an entry stays";
  // A hunk header counts as a place for the cursor, so the first edge is row 0.
  EXPECT_EQ(edge_line(shown, NoteSide::New, false), 0u);
  EXPECT_EQ(edge_line(shown, NoteSide::New, true), 4u);
  EXPECT_EQ(edge_line(DisplayList{}, NoteSide::New, true), std::nullopt);
  EXPECT_EQ(line_at_cursor(shown, 1, NoteSide::New), (CursorPlace{2, NoteSide::New}));
  EXPECT_EQ(line_at_cursor(shown, 3, NoteSide::New), (CursorPlace{3, NoteSide::New}))
      << "no row on that side: the side changes, the row stays";
}

}  // namespace
}  // namespace korvo::gui::diff_model
