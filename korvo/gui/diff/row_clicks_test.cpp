// The pointer's steps on the Changes view's state: clicks on lines, the add-note press, the
// editor's chips and Cancel, a thread's Send, the send panel's choices and texts.
#include "korvo/gui/diff/row_clicks.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/test_state.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;

// Row 0 the header; 1 to 12 context lines 1 to 12.
DiffState twelve_lines(std::vector<LineNote> notes = {}) {
  return state_with({listed(Layer::Worktree, "a.txt")},
                    {hunk(1, 1, {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10",
                                 " 11", " 12"})},
                    std::move(notes));
}

// The cursor and range a press should leave behind.
struct RangeView {
  std::size_t cursor;
  bool active;
  std::size_t anchor;  // read only while active
};

void expect_range(const DiffState& s, const RangeView& want) {
  EXPECT_EQ(s.cursor, want.cursor);
  EXPECT_EQ(s.range_active, want.active);
  // A press that ends a range leaves the old range_anchor in place, so the 0 in the tables'
  // inactive entries is a filler and must not be compared.
  if (want.active) {
    EXPECT_EQ(s.range_anchor, want.anchor);
  }
}

// Every case starts with the cursor on row 5, apart from any running range's anchor on row 2. The
// two numbers tell a fresh range (anchor 5) from an extended one (anchor 2).
TEST(RowClicks, AClickMovesTheCursorAndShiftAnchorsARangeAtTheOldCursor) {
  const struct {
    const char* name;
    bool running;  // a range from row 2 runs before the press
    LinePress press;
    RangeView after;
  } kCases[] = {
      {"plain click", false, {9, NoteSide::New, false}, {9, false, 0}},
      {"shift-click anchors at the old cursor", false, {9, NoteSide::New, true}, {9, true, 5}},
      {"shift-click extends a running range", true, {9, NoteSide::New, true}, {9, true, 2}},
      {"a plain click ends the range", true, {9, NoteSide::New, false}, {9, false, 0}},
      {"the keyboard counts as without shift", false, {9, NoteSide::New, true, false},
       {9, false, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DiffState s = twelve_lines();
    s.cursor = 5;
    // Set beforehand so that the last check can show that the press dropped it.
    s.pending_delete = "n";
    if (c.running) {
      s.range_active = true;
      s.range_anchor = 2;
    }
    press_line(s, c.press);
    expect_range(s, c.after);
    EXPECT_EQ(s.active_side, c.press.side);
    EXPECT_TRUE(s.scroll_to_cursor);
    EXPECT_FALSE(s.pending_delete);
  }
}

// Inside the range the press must leave the cursor alone as well, so those cases expect cursor 4
// and not the pressed row.
TEST(RowClicks, TheAddButtonKeepsARangeThatHoldsItsLineElseMovesTheCursor) {
  const struct {
    const char* name;
    LinePress press;
    RangeView after;
  } kCases[] = {
      // A range from row 10 up to row 4: both ends and the rows between keep it.
      {"inside, at the top end", {4, NoteSide::New, false}, {4, true, 10}},
      {"inside", {7, NoteSide::New, false}, {4, true, 10}},
      {"inside, at the bottom end", {10, NoteSide::New, false}, {4, true, 10}},
      {"outside ends the range", {11, NoteSide::New, false}, {11, false, 0}},
      {"outside with shift anchors at the old cursor", {12, NoteSide::Old, true}, {12, true, 4}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DiffState s = twelve_lines();
    // The anchor lies below the cursor, so a bounds check that took the anchor for the top end
    // would fail the inside cases.
    s.range_active = true;
    s.range_anchor = 10;
    s.cursor = 4;
    press_add_note(s, c.press);
    expect_range(s, c.after);
  }
  // With no range running there is nothing to keep: Shift on row 6 starts a range at the old
  // cursor, row 3, and the pressed side becomes the active one.
  DiffState s = twelve_lines();
  s.cursor = 3;
  press_add_note(s, {6, NoteSide::Old, true});
  expect_range(s, {6, true, 3});
  EXPECT_EQ(s.active_side, NoteSide::Old);
}

TEST(RowClicks, ChipsAndCancelActOnlyOnAnOpenEditorAndLeaveTheNotes) {
  DiffState s = twelve_lines({note("n", 2, 2)});
  // Without an editor the chip is refused and the composer keeps its default kind, so a stray
  // press can't preset the next note.
  EXPECT_FALSE(choose_kind(s, NoteKind::Praise));
  EXPECT_FALSE(s.composer.open);
  EXPECT_EQ(s.composer.kind, NoteKind::Question);

  // The cursor must be on a line before begin_note, which opens the editor there.
  s.cursor = 2;
  ASSERT_TRUE(begin_note(s).opened);
  EXPECT_TRUE(choose_kind(s, NoteKind::Suggestion));
  EXPECT_EQ(s.composer.kind, NoteKind::Suggestion);
  EXPECT_EQ(shown_rows(s, false).rows.size(), 15u) << "header, 12 lines, the note, the editor";
  // Closing the editor takes away just its own row, 15 to 14; the note's row and the note itself
  // remain.
  cancel_note(s);
  EXPECT_FALSE(s.composer.open);
  EXPECT_EQ(shown_rows(s, false).rows.size(), 14u);
  EXPECT_EQ(s.file_notes.size(), 1u);
}

TEST(RowClicks, AThreadsSendOpensThePanelOnThatNoteAndClosesTheEditor) {
  DiffState s = twelve_lines({note("a", 4, 9), note("b", 1, 1)});
  // The cursor sits on note b while Send is pressed on note a, so the description below can only
  // be right if the captured id wins over the cursor.
  s.cursor = 1;
  ASSERT_TRUE(begin_note(s).opened);
  send_from_note(s, "a");
  EXPECT_FALSE(s.composer.open);
  ASSERT_TRUE(s.pending_send);
  EXPECT_EQ(s.pending_send->scope, SendScope::ThisNote);
  EXPECT_EQ(s.pending_send->agent, 0u);
  EXPECT_EQ(s.pending_send->from_note, "a");
  EXPECT_EQ(send_description(s), "The note on R4\u20139") << "the thread's, not the cursor's";

  EXPECT_TRUE(choose_scope(s, SendScope::AllOpenNotes));
  EXPECT_TRUE(choose_agent(s, 1));
  EXPECT_EQ(s.pending_send->agent, 1u);
  // Stands for the panel closing between two clicks. A late choice must return false and must not
  // bring a pending send back into being.
  s.pending_send.reset();
  EXPECT_FALSE(choose_scope(s, SendScope::ThisNote)) << "a click after the panel closed";
  EXPECT_FALSE(choose_agent(s, 0));
  EXPECT_FALSE(s.pending_send);
}

// The first case also holds a resolved note in b.txt, which must add neither to the note count nor
// to the file count. The last one captures an id that no note has, which must give the fallback
// text.
TEST(RowClicks, TheSendPanelDescribesItsScope) {
  const struct {
    const char* name;
    std::string path;
    std::vector<LineNote> notes;  // every note; those on `path` are the file's
    SendScope scope;
    std::optional<std::string> from_note;
    std::string text;
  } kCases[] = {
      {"all, three in one file",
       "src/a.txt",
       {note("1", 1, 1, NoteSide::New, NoteState::Open, "src/a.txt"),
        note("2", 2, 2, NoteSide::New, NoteState::Open, "src/a.txt"),
        note("3", 3, 3, NoteSide::New, NoteState::Open, "src/a.txt"),
        note("4", 4, 4, NoteSide::New, NoteState::Resolved, "b.txt")},
       SendScope::AllOpenNotes,
       {},
       "3 open notes across 1 file"},
      {"all, one",
       "src/a.txt",
       {note("1", 1, 1, NoteSide::New, NoteState::Open, "src/a.txt")},
       SendScope::AllOpenNotes,
       {},
       "1 open note across 1 file"},
      {"all, two files",
       "src/a.txt",
       {note("1", 1, 1, NoteSide::New, NoteState::Open, "src/a.txt"),
        note("2", 1, 1, NoteSide::New, NoteState::Open, "b.txt")},
       SendScope::AllOpenNotes,
       {},
       "2 open notes across 2 files"},
      {"this file without a slash",
       "README",
       {note("1", 1, 1, NoteSide::New, NoteState::Open, "README"),
        note("2", 2, 2, NoteSide::New, NoteState::Open, "README")},
       SendScope::FileOpenNotes,
       {},
       "2 open notes in README"},
      {"this file, its name after the last slash",
       "src/a.txt",
       {note("1", 1, 1, NoteSide::New, NoteState::Open, "src/a.txt")},
       SendScope::FileOpenNotes,
       {},
       "1 open note in a.txt"},
      {"this note, an old-side line",
       "src/a.txt",
       {note("1", 7, 7, NoteSide::Old, NoteState::Open, "src/a.txt")},
       SendScope::ThisNote,
       "1",
       "The note on L7"},
      {"this note, gone",
       "src/a.txt",
       {},
       SendScope::ThisNote,
       "1",
       "No note selected"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the case's own path is listed as a changed file, so notes on b.txt reach the count over
    // all notes but not the one for this file.
    DiffState s = state_with({listed(Layer::Worktree, c.path)}, {}, c.notes);
    s.pending_send = PendingSend{c.scope, 0, c.from_note};
    EXPECT_EQ(send_description(s), c.text);
  }
  DiffState none = state_with({listed(Layer::Worktree, "a")}, {});
  EXPECT_EQ(send_description(none), "");
}

// A single line takes no dash; the two calls also cover both side letters.
TEST(RowClicks, ANotesLinesReadAsLetterAndRange) {
  EXPECT_EQ(line_span_label(NoteSide::Old, 7, 7), "L7");
  EXPECT_EQ(line_span_label(NoteSide::New, 12, 15), "R12\u201315");
}

}  // namespace
}  // namespace korvo::gui::diff
