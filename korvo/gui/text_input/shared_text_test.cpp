/*
 * Drives SharedText through its public calls and checks the text, the caret and the undo, redo and
 * change records they leave. Time enters as an argument, so undo grouping is exercised without
 * sleeping. The undo tests mostly go through a small helper that advances its own clock and then
 * edits at the caret; the rest call the field directly, often with a zero instant. Offsets are
 * bytes into UTF-8 text, which is why several expected carets skip over more than one byte. Order
 * matters within a test, since later expectations build on the state left by earlier steps.
 */
#include "korvo/gui/text_input/shared_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

using std::chrono::milliseconds;

// A field and a hand-driven clock, so that undo grouping is tested by the instant passed in.
struct Typist {
  // Stays the first member with no constructor declared, so that Typist t{SharedText("xabc")}
  // fills it by aggregate initialization and leaves the clock at zero.
  SharedText field;
  Instant now{};

  // Feeds the text byte by byte, so it suits ASCII only: half of a two-byte character is invalid
  // on its own and would be stored as U+FFFD. The clock moves before each insertion, so the gap
  // also precedes the first character.
  void type(std::string_view text, milliseconds gap = milliseconds(100)) {
    for (char c : text) {
      now += gap;
      field.replace_range(field.head(), field.head(), std::string(1, c), true, now);
    }
  }
  // Asks the field for the range first and then removes it as a typed edit, the two steps a key
  // press takes. The false asks for one cluster rather than a word.
  void backspace() {
    now += milliseconds(100);
    const auto [lo, hi] = field.delete_backward_range(false);
    field.replace_range(lo, hi, "", true, now);
  }
  void forward_delete() {
    now += milliseconds(100);
    const auto [lo, hi] = field.delete_forward_range(false);
    field.replace_range(lo, hi, "", true, now);
  }
};

// Five characters make two steps, "ab " and "cd": the blank joins the word before it, and the
// first letter after the blank opens a new step.
TEST(SharedTextUndo, AWordAndItsBlanksAreOneStep) {
  Typist t;
  t.type("ab cd");
  EXPECT_EQ(t.field.undo_history().size(), 2u);
  ASSERT_TRUE(t.field.undo());
  EXPECT_EQ(t.field.text(), "ab ");
  ASSERT_TRUE(t.field.undo());
  EXPECT_EQ(t.field.text(), "");
  EXPECT_FALSE(t.field.undo());
}

// The limit is inclusive. "a" lands at 100 ms, and "b" at 1100 ms still joins it while "b" at 1101
// ms does not.
TEST(SharedTextUndo, APauseOverOneSecondSplitsAndExactlyOneSecondJoins) {
  const struct {
    milliseconds pause;
    std::size_t steps;
  } kCases[] = {{milliseconds(1000), 1}, {milliseconds(1001), 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pause.count());
    Typist t;
    t.type("a");
    t.type("b", c.pause);
    EXPECT_EQ(t.field.undo_history().size(), c.steps);
  }
}

// A new field has its caret at the end, here 4. Three backspaces take the ranges 3–4, 2–3 and 1–2,
// each ending where the last one began, and one undo brings back both the bytes and the caret.
TEST(SharedTextUndo, BackspacesJoinAndUndoRestoresTheCaret) {
  Typist t{SharedText("xabc")};
  t.backspace();
  t.backspace();
  t.backspace();
  EXPECT_EQ(t.field.text(), "x");
  EXPECT_EQ(t.field.undo_history().size(), 1u);
  ASSERT_TRUE(t.field.undo());
  EXPECT_EQ(t.field.text(), "xabc");
  EXPECT_EQ(t.field.head(), 4u);
}

// The caret stays at 0, so both deletions cover the range 0–1. Joining must therefore accept a
// repeated start as well as the backward-moving ranges of backspace.
TEST(SharedTextUndo, ForwardDeletesJoin) {
  Typist t{SharedText("abcx")};
  t.field.set_selection(0, 0);
  t.forward_delete();
  t.forward_delete();
  EXPECT_EQ(t.field.text(), "cx");
  EXPECT_EQ(t.field.undo_history().size(), 1u);
  ASSERT_TRUE(t.field.undo());
  EXPECT_EQ(t.field.text(), "abcx");
}

TEST(SharedTextUndo, LineBreaksPastesAndEditsAreTheirOwnSteps) {
  Typist t;
  t.type("a");
  t.type("\n");
  t.type("b");
  EXPECT_EQ(t.field.undo_history().size(), 3u);
  // A pasted single character counts as typed and joins.
  t.field.replace_range(t.field.head(), t.field.head(), "c", true, t.now);
  EXPECT_EQ(t.field.undo_history().size(), 3u);
  // Uses the same instant as the "c" before it, so the two-character length, not a pause, is what
  // starts the fourth step.
  t.field.replace_range(t.field.head(), t.field.head(), "de", true, t.now);
  EXPECT_EQ(t.field.undo_history().size(), 4u);
  // The last two numbers are the anchor and head after the edit. With the caret at 1, the "y"
  // lands behind "X", and it opens a sixth step because typing doesn't join an applied edit.
  t.field.apply_edit({"X", 0, 1, 1, 1}, t.now);
  t.type("y");
  EXPECT_EQ(t.field.text(), "Xy\nbcde");
  EXPECT_EQ(t.field.undo_history().size(), 6u);
}

TEST(SharedTextUndo, KeepsOnlyTheLastThousandSteps) {
  SharedText field;
  Instant now{};
  for (int i = 0; i < 1001; ++i) {
    // Each edit appends one "x" and puts the caret behind it. The edits share one instant, yet
    // none of them join.
    field.apply_edit({"x", field.head(), field.head(), field.head() + 1, field.head() + 1}, now);
  }
  EXPECT_EQ(field.undo_history().size(), 1000u);
  int undone = 0;
  while (field.undo()) ++undone;
  EXPECT_EQ(undone, 1000);
  // The oldest of the 1001 steps was dropped, so its "x" can't be undone and remains.
  EXPECT_EQ(field.text(), "x");
}

TEST(SharedTextUndo, RedoIsEmptiedByANewEditAndNeverJoinsTyping) {
  Typist t;
  t.type("ab");
  ASSERT_TRUE(t.field.undo());
  ASSERT_TRUE(t.field.redo());
  EXPECT_EQ(t.field.text(), "ab");
  // Follows the redo within the joining time, yet becomes a second step; otherwise the undo below
  // would take "ab" away together with "c".
  t.type("c");
  EXPECT_EQ(t.field.undo_history().size(), 2u);
  ASSERT_TRUE(t.field.undo());
  EXPECT_EQ(t.field.text(), "ab");
  t.type("z");
  EXPECT_TRUE(t.field.redo_history().empty());
  EXPECT_FALSE(t.field.redo());
}

TEST(SharedTextRevision, EveryChangeTakesAFreshRevision) {
  SharedText field("abc");
  std::uint64_t seen = field.revision();
  // Moves the mark forward as it compares, so a call reports just what happened since the call
  // before it. It must run once after each operation.
  const auto changed = [&] {
    const bool fresh = field.revision() > seen;
    seen = field.revision();
    return fresh;
  };
  field.replace_range(0, 0, "x", false, Instant{});
  EXPECT_TRUE(changed());
  field.undo();
  EXPECT_TRUE(changed());
  field.redo();
  EXPECT_TRUE(changed());
  field.reset_to("q", true);
  EXPECT_TRUE(changed());
  field.apply_edit({"", 0, 0, 1, 0}, Instant{});  // selection only
  EXPECT_FALSE(changed());
  EXPECT_EQ(field.anchor(), 1u);
  EXPECT_TRUE(field.undo_history().empty());
  // Revisions are distinct across fields, not just within one, so equal text in two fields is
  // never taken for the same state.
  EXPECT_NE(SharedText("a").revision(), SharedText("a").revision());
}

// Each change must say exactly which bytes differ between the text before and after it: views
// redo only those lines.
TEST(SharedTextChanges, EachChangeNamesTheBytesThatDiffer) {
  SharedText field("one\ntwo");
  const std::uint64_t start = field.revision();
  // Holds the starting text at index 0, so change k leads from texts[k] to texts[k + 1].
  std::vector<std::string> texts{field.text()};
  const std::vector<std::function<void()>> steps = {
      [&] { field.replace_range(3, 4, " ", true, Instant{}); },  // "one two"
      [&] {
        field.apply_edit({"2", 4, 7, 5, 5}, Instant{});
      },  // "one 2"
      [&] { field.undo(); },
      [&] { field.redo(); },
      [&] { field.reset_to("new text", true); },
      [&] { field.replace_range(0, 0, "x\ny", true, Instant{}); },
  };
  for (const auto& step : steps) {
    step();
    texts.push_back(field.text());
  }

  const auto changes = field.changes_since(start);
  ASSERT_TRUE(changes);
  // Has to stop the test on failure, as the loop indexes texts by the number of changes.
  ASSERT_EQ(changes->size(), steps.size());
  std::uint64_t revision = start;
  for (std::size_t k = 0; k < changes->size(); ++k) {
    SCOPED_TRACE(k);
    const TextChange& c = (*changes)[k];
    const std::string& before = texts[k];
    const std::string& after = texts[k + 1];
    // The changes form a chain: each starts at the revision where the previous one ended, and the
    // last ends at the current one.
    EXPECT_EQ(c.from, revision);
    revision = c.to;
    // These two assertions keep the substr calls below within bounds, since substr throws when its
    // start lies past the end.
    ASSERT_LE(c.start + c.removed, before.size());
    ASSERT_EQ(after.size(), before.size() - c.removed + c.inserted);
    EXPECT_EQ(after.substr(0, c.start), before.substr(0, c.start));
    EXPECT_EQ(after.substr(c.start + c.inserted), before.substr(c.start + c.removed));
  }
  EXPECT_EQ(revision, field.revision());
  // The current revision gives an empty list, which differs from no list: nothing changed, as
  // against not known.
  EXPECT_TRUE(field.changes_since(field.revision())->empty());
}

TEST(SharedTextChanges, UnknownAndForgottenRevisionsGiveNone) {
  SharedText field("a");
  const std::uint64_t first = field.revision();
  EXPECT_FALSE(field.changes_since(SharedText("b").revision()));
  EXPECT_FALSE(field.changes_since(0));
  for (std::size_t i = 0; i < kChangeJournal; ++i) {
    field.replace_range(0, 0, "x", true, Instant{});
  }
  // A full journal still reaches back to the first revision; the next edit pushes out the oldest
  // change and breaks the chain from there.
  EXPECT_EQ(field.changes_since(first)->size(), kChangeJournal);
  field.replace_range(0, 0, "x", true, Instant{});
  EXPECT_FALSE(field.changes_since(first));
  // A selection change is no change of the text.
  const std::uint64_t now = field.revision();
  field.set_selection(0, 1);
  EXPECT_TRUE(field.changes_since(now)->empty());
}

TEST(SharedTextReplace, SnapsOffsetsAndKeepsSingleLineFieldsOnOneLine) {
  SharedText field("aé€b");  // a, é (2 bytes), € (3 bytes), b
  // Start inside é moves back to it; end inside € moves forward past it.
  const auto r = field.replace_range(2, 4, "-", false, Instant{});
  EXPECT_EQ(field.text(), "a-b");
  EXPECT_EQ(r.start, 1u);
  EXPECT_EQ(r.caret, 2u);
  // Both offsets lie past the end and are clamped to 3, making this an append. The false marks a
  // single-line field, so the break is dropped and "ab" is added.
  field.replace_range(99, 120, "a\nb", false, Instant{});
  EXPECT_EQ(field.text(), "a-bab");
  field.replace_range(0, 0, "\xff", true, Instant{});
  // Split in two because a hex escape takes in all hex digits that follow, and the "a" would be
  // read as part of \xBD.
  EXPECT_EQ(field.text(),
            "\xEF\xBF\xBD"
            "a-bab");
  EXPECT_EQ(SharedText("\xC3").text(), "\xEF\xBF\xBD");
}

// "e" plus U+0301 is three bytes and two code points but one cluster, so it joins the "a" typed 10
// ms earlier, and one backspace removes bytes 1 to 4.
TEST(SharedTextReplace, AClusterWithCombiningMarksIsOneTypedStep) {
  Typist t;
  t.type("a");
  t.now += milliseconds(10);
  t.field.replace_range(1, 1, "e\u0301", true, t.now);
  EXPECT_EQ(t.field.undo_history().size(), 1u);
  EXPECT_EQ(t.field.undo_history().back().kind, EditKind::Typed);
  t.backspace();
  EXPECT_EQ(t.field.text(), "a");  // the whole cluster goes
}

TEST(SharedTextCaret, NewAndResetPlaceTheCaret) {
  SharedText field("abc");
  EXPECT_EQ(field.head(), 3u);
  EXPECT_EQ(field.anchor(), 3u);
  field.reset_to("xyz", false);
  EXPECT_EQ(field.head(), 0u);
  EXPECT_TRUE(field.undo_history().empty());
}

TEST(SharedTextCaret, VerticalMovesUseLogicalLinesAndNoRememberedColumn) {
  SharedText field("0123456789ab\nwxyz\n0123456789ab");
  field.set_selection(10, 10);
  field.move_vertical(true, false);
  // Line two spans 13 to 17, so column 10 is cut to its length of 4. The next line starts at 18,
  // and 18 + 4 gives 22.
  EXPECT_EQ(field.head(), 17u);  // the end of "wxyz"
  field.move_vertical(true, false);
  EXPECT_EQ(field.head(), 22u);  // column 4, not 10
  field.move_vertical(true, false);
  EXPECT_EQ(field.head(), 22u);  // last line: stays
  field.set_selection(3, 3);
  field.move_vertical(false, false);
  EXPECT_EQ(field.head(), 3u);  // first line: stays, no jump to the start
}

TEST(SharedTextCaret, VerticalMoveLandsOnACharacterBoundary) {
  SharedText field("abc\n\xC3\xA9z");
  field.set_selection(1, 1);
  field.move_vertical(true, false);
  EXPECT_EQ(field.head(), 4u);  // column 1 falls inside é: back to its start
}

TEST(SharedTextCaret, HorizontalMovesCollapseOrStepByCluster) {
  SharedText field("ae\u0301b");
  field.set_selection(0, 0);
  field.move_horizontal(true, false);
  field.move_horizontal(true, false);
  // The clusters start at 0, 1 and 4, as the accented letter takes three bytes; two steps from 0
  // reach 4.
  EXPECT_EQ(field.head(), 4u);
  field.move_horizontal(false, true);
  EXPECT_EQ(field.head(), 1u);
  EXPECT_EQ(field.anchor(), 4u);
  field.move_horizontal(true, false);  // collapses to the end, no further step
  EXPECT_EQ(field.head(), 4u);
  EXPECT_EQ(field.anchor(), 4u);
  field.move_text_edge(false, false);
  field.move_horizontal(true, false);
  // The caret was already at the end, and a further step right leaves it there.
  EXPECT_EQ(field.head(), field.text().size());
}

TEST(SharedTextCaret, WordAndLineEdges) {
  SharedText field("foo_bar, baz\nqux");
  field.set_selection(0, 0);
  field.move_word(true, false);
  // The underscore counts as part of the word, so the first stop is 7. The next move passes ", "
  // and stops behind "baz" at 12; going back stops at its start, 9.
  EXPECT_EQ(field.head(), 7u);
  field.move_word(true, false);
  EXPECT_EQ(field.head(), 12u);
  field.move_word(false, true);
  EXPECT_EQ(field.head(), 9u);
  EXPECT_EQ(field.anchor(), 12u);
  field.move_line_edge(true, false);
  EXPECT_EQ(field.head(), 0u);
  field.move_line_edge(false, false);
  EXPECT_EQ(field.head(), 12u);
  // With true the range reaches back over a whole word, and asking for it deletes nothing.
  EXPECT_EQ(field.delete_backward_range(true), (std::pair<std::size_t, std::size_t>{9, 12}));
  field.set_selection(14, 14);
  field.move_line_edge(true, false);
  EXPECT_EQ(field.head(), 13u);
}

}  // namespace
}  // namespace korvo::gui::text_input
