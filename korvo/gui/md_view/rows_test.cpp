// The review's rows with notes: folding with only changes shown, where notes and the editor go.
#include <gtest/gtest.h>

#include "korvo/gui/md_view/changes_review.h"
#include "korvo/gui/md_view/md_view.h"

namespace korvo::gui::md_view {
namespace {

using diff_model::PreviewRow;
using Kind = diff_model::PreviewRow::Kind;

// Blocks on lines 1, 3, 5, … (2k + 1), each one line.
std::vector<diff_model::PreviewBlock> blocks_of(std::size_t n) {
  // blocks_of(3) gives {1, 1}, {3, 3}, {5, 5}; the even lines between belong to no block.
  std::vector<diff_model::PreviewBlock> blocks;
  for (std::uint32_t b = 0; b < n; ++b) blocks.push_back({2 * b + 1, 2 * b + 1});
  return blocks;
}

// Notes are on the new side unless a case asks for the old one, because the side decides where a
// note is placed.
diff_model::LineNote line_note(std::uint32_t first, std::uint32_t last, std::string id,
                          korvo_client::diff::NoteSide side = korvo_client::diff::NoteSide::New) {
  diff_model::LineNote n;
  n.start_line = first;
  n.end_line = last;
  n.id = std::move(id);
  n.side = side;
  return n;
}

// The number in an expected row depends on its kind: a block's index, a note's index in `notes`,
// or how many blocks a fold hides.
TEST(ReviewRows, OnlyChangesFoldTheUnchangedRuns) {
  const struct {
    const char* what;
    std::size_t blocks;
    // One flag per block. No vector at all turns folding off, which differs from a vector of false
    // flags, where blocks without a note or an editor fold.
    std::optional<std::vector<bool>> shown;
    std::vector<diff_model::LineNote> notes;
    std::vector<PreviewRow> rows;
  } kCases[] = {
      {"three unchanged between two changed", 5, std::vector<bool>{true, false, false, false, true},
       {},
       {{Kind::Block, 0}, {Kind::Folded, 3}, {Kind::Block, 4}}},
      {"one unchanged", 3, std::vector<bool>{true, false, true}, {},
       {{Kind::Block, 0}, {Kind::Folded, 1}, {Kind::Block, 2}}},
      {"no marks fold every block without notes", 4, std::vector<bool>(4, false),
       {line_note(3, 3, "n")},
       {{Kind::Folded, 1}, {Kind::Block, 1}, {Kind::Note, 0}, {Kind::Folded, 2}}},
      {"no flags: every block", 2, std::nullopt, {}, {{Kind::Block, 0}, {Kind::Block, 1}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(preview_rows(blocks_of(c.blocks), c.notes, {}, c.shown), c.rows);
  }
  diff_model::NoteComposer editor;
  editor.open = true;
  editor.start_line = 5;
  editor.end_line = 5;
  EXPECT_EQ(preview_rows(blocks_of(4), {}, editor, std::vector<bool>(4, false)),
            (std::vector<PreviewRow>{{Kind::Folded, 2}, {Kind::Block, 2}, {Kind::Editor, 0},
                                     {Kind::Folded, 1}}))
      << "the editor's block always shows";
}

TEST(ReviewRows, NotesSitUnderTheirBlocks) {
  using korvo_client::diff::NoteSide;
  // A composer left at its defaults adds no Editor row.
  diff_model::NoteComposer none;
  const struct {
    const char* what;
    std::vector<diff_model::LineNote> notes;
    std::vector<PreviewRow> rows;
  } kCases[] = {
      // Blocks start on lines 3, 5, 7 below.
      {"a note ending before the first block sits under it", {line_note(1, 2, "a")},
       {{Kind::Block, 0}, {Kind::Note, 0}, {Kind::Block, 1}, {Kind::Block, 2}}},
      {"two on one block by first line, last line, position",
       {line_note(5, 6, "a"), line_note(5, 5, "b"), line_note(4, 5, "c"), line_note(5, 5, "d")},
       {{Kind::Block, 0}, {Kind::Block, 1}, {Kind::Note, 2}, {Kind::Note, 1}, {Kind::Note, 3},
        {Kind::Note, 0}, {Kind::Block, 2}}},
      {"an old-side note comes after the header below all blocks",
       {line_note(5, 5, "old", NoteSide::Old), line_note(7, 7, "new")},
       {{Kind::Block, 0}, {Kind::Block, 1}, {Kind::Block, 2}, {Kind::Note, 1},
        {Kind::HiddenHeader, 0}, {Kind::Note, 0}}},
  };
  const std::vector<diff_model::PreviewBlock> blocks{{3, 3}, {5, 6}, {7, 9}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(preview_rows(blocks, c.notes, none, std::nullopt), c.rows);
  }

  diff_model::NoteComposer lines;
  lines.open = true;
  lines.start_line = 7;
  lines.end_line = 9;
  EXPECT_EQ(preview_rows(blocks, {}, lines, std::nullopt),
            (std::vector<PreviewRow>{{Kind::Block, 0}, {Kind::Block, 1}, {Kind::Block, 2},
                                     {Kind::Editor, 0}}))
      << "a new note on lines 7-9 opens under the block starting at 7";
  // The range is now 5 to 9, across blocks 1 and 2. Index 2 is the row right after block 1, so the
  // editor has not moved down to the block where the range ends.
  lines.start_line = 5;
  EXPECT_EQ(preview_rows(blocks, {}, lines, std::nullopt)[2], (PreviewRow{Kind::Editor, 0}))
      << "at its first line: under the block starting at 5, though it ends in the next";
  diff_model::NoteComposer edit;
  edit.open = true;
  // The id ties the composer to an existing note. No lines are set here, so the editor takes its
  // place from the note: last, where old-side notes go.
  edit.note_id = "old";
  const std::vector<diff_model::LineNote> old{line_note(5, 5, "old", NoteSide::Old)};
  EXPECT_EQ(preview_rows(blocks, old, edit, std::nullopt).back(),
            (PreviewRow{Kind::Editor, 0}))
      << "the note being edited is drawn as the editor";
  // Without blocks there is nothing to sit under, and the editor has to appear all the same.
  lines.start_line = 1;
  EXPECT_EQ(preview_rows({}, {}, lines, std::nullopt),
            (std::vector<PreviewRow>{{Kind::Editor, 0}}))
      << "a file without blocks still shows the editor";
}

}  // namespace
}  // namespace korvo::gui::md_view
