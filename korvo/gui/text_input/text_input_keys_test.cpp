// korvo/gui/text_input/text_input_keys_test.cpp — the key table: Linux chords read as the table's
// keys, what single-line, submit-on-Enter, read-only and masked fields leave alone, undo without a
// history, page moves, and presses reaching the window's bindings when the field declines them.
#include "korvo/gui/text_input/text_input_keys.h"

#include "korvo/gui/text_input/field_test_support.h"

#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace korvo::gui::text_input {
namespace {

// Tests the key table at three depths: table_key alone on parsed chords, handle_key through a
// FieldWindow, and, in the last test, presses sent through the window with its bindings. In the
// chord strings "cmd" means Ctrl+Shift, and a chord has to parse, because the result is
// dereferenced directly. Where a test walks through a table of starting states, each row builds
// its own field, so no text, selection or history carries over.
korvo_ui::KeyPress chord_press(std::string_view chord) {
  auto k = korvo_ui::parse_keystroke(chord);
  return {k->modifiers, k->key, {}};
}

// The flags of a row stand in the order command, control, alt, shift. The whole TableKey is
// compared, so a leftover modifier fails as well: "ctrl-left" must set alt and leave control
// false.
TEST(TableKey, ReadsLinuxChordsAsTheTablesKeys) {
  struct Want {
    const char* key;
    bool command, control, alt, shift;
  };
  const struct {
    const char* chord;
    Want want;
  } kCases[] = {
      {"ctrl-a", {"a", true, false, false, false}},
      {"ctrl-shift-z", {"z", true, false, false, true}},
      {"cmd-c", {"c", true, false, false, true}},  // the window's Ctrl+Shift+C
      {"ctrl-left", {"left", false, false, true, false}},
      {"alt-shift-right", {"right", false, false, true, true}},
      {"ctrl-backspace", {"backspace", false, false, true, false}},
      {"alt-delete", {"delete", false, false, true, false}},
      {"ctrl-shift-backspace", {"backspace", true, false, false, true}},
      {"ctrl-shift-delete", {"delete", true, false, false, true}},
      {"ctrl-home", {"up", true, false, false, false}},
      {"ctrl-shift-end", {"down", true, false, false, true}},
      {"shift-home", {"home", false, false, false, true}},
      {"ctrl-up", {"up", false, true, false, false}},
      {"ctrl-enter", {"enter", false, true, false, false}},
      {"super-a", {"a", false, true, false, false}},
      {"shift-enter", {"enter", false, false, false, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chord);
    const Want& w = c.want;
    EXPECT_EQ(table_key(chord_press(c.chord)),
              (TableKey{w.key, w.command, w.control, w.alt, w.shift}));
  }
}

// The field declines these for different reasons: the vertical, page and Enter branches check
// `multi_line`, "ctrl-up" stops at the Control check, and "escape" matches no branch.
TEST(KeyTable, SingleLineFieldsLeaveVerticalPageAndEnterKeysToTheView) {
  FieldWindow w("abc");
  for (const char* chord : {"up", "down", "pageup", "pagedown", "enter", "ctrl-up", "escape"}) {
    SCOPED_TRACE(chord);
    EXPECT_FALSE(w.handle(chord));
  }
  // A horizontal move is still taken, so the refusals above depend on the key and not on the field
  // as a whole.
  EXPECT_TRUE(w.handle("left"));
  EXPECT_EQ(w.text(), "abc");
}

TEST(KeyTable, SubmitOnEnterBreaksTheLineOnShiftEnterOnly) {
  FieldWindow w("ab", /*multi_line=*/true);
  w.field->submit_on_enter = true;
  EXPECT_FALSE(w.handle("enter"));
  EXPECT_TRUE(w.handle("shift-enter"));
  // The caret starts at the end of "ab" and lands behind the new break, which is why the next
  // Enter appends a second one.
  EXPECT_EQ(w.text(), "ab\n");
  w.field->submit_on_enter = false;
  EXPECT_TRUE(w.handle("enter"));
  EXPECT_EQ(w.text(), "ab\n\n");
}

TEST(KeyTable, ReadOnlyFieldsSelectAndCopyButSwallowEdits) {
  // A known clipboard value first, so that finding "locked" there later can only come from the
  // copy.
  QGuiApplication::clipboard()->setText("before");
  FieldWindow w("locked");
  w.field->read_only = true;
  EXPECT_TRUE(w.handle("ctrl-a"));
  EXPECT_EQ(w.selection(), (std::pair<std::size_t, std::size_t>(0, 6)));
  EXPECT_TRUE(w.handle("ctrl-c"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "locked");
  // The whole text is still selected from Ctrl+A, so an edit that got through would replace or
  // delete all of it and show in the text check below.
  for (const char* chord : {"backspace", "delete", "ctrl-x", "ctrl-v", "ctrl-z", "tab", "enter"}) {
    SCOPED_TRACE(chord);
    EXPECT_TRUE(w.handle(chord));
  }
  EXPECT_EQ(w.text(), "locked");
  // Caret motion and extending the selection pass the read-only check.
  EXPECT_TRUE(w.handle("shift-left"));
}

TEST(KeyTable, UndoWithAnEmptyHistoryIsTakenWithoutARepaint) {
  FieldWindow w("x");
  int before = w.t.redraw_requests();
  EXPECT_TRUE(w.handle("ctrl-z"));
  EXPECT_TRUE(w.handle("ctrl-shift-z"));
  EXPECT_EQ(w.t.redraw_requests(), before);
  // With a step to undo, it repaints; redo brings the step back.
  w.field.update([](TextInput& t, korvo_ui::Context& cx) { t.delete_range(0, 1, cx); });
  w.t.draw();
  // The count is read again after the deletion and the draw, so the deletion's own repaint cannot
  // pass for the one that undo must ask for.
  before = w.t.redraw_requests();
  EXPECT_TRUE(w.handle("ctrl-z"));
  EXPECT_EQ(w.text(), "x");
  EXPECT_GT(w.t.redraw_requests(), before);
  EXPECT_TRUE(w.handle("ctrl-shift-z"));
  EXPECT_EQ(w.text(), "");
}

// `caret_line` is the expected number of steps, floor(visible_lines) - 1 but at least 1: 6.5 gives
// 5, and 0.0 gives 1. The nonzero heights are not whole line counts, so float rounding in the
// division cannot tip the floor.
TEST(KeyTable, PageMovesKeepOneLineOfOverlapButMoveAtLeastOne) {
  const struct {
    float visible_lines;
    std::size_t caret_line;
  } kCases[] = {{3.5f, 2}, {1.9f, 1}, {0.0f, 1}, {6.5f, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.visible_lines);
    FieldWindow w("0\n1\n2\n3\n4\n5\n6\n7", /*multi_line=*/true);
    w.field->visible_height = c.visible_lines * w.field->line_height;
    w.select(0, 0);
    EXPECT_TRUE(w.handle("pagedown"));
    // Each line is a digit and a break, two bytes, so line n starts at byte 2n; five steps down
    // from 0 end at 10.
    EXPECT_EQ(w.head(), 2 * c.caret_line);
    // The same number of steps leads back up, so the caret returns to where it began.
    EXPECT_TRUE(w.handle("pageup"));
    EXPECT_EQ(w.head(), 0u);
  }
}

TEST(KeyTable, MaskedFieldsNeverHandTheirTextToTheClipboard) {
  QGuiApplication::clipboard()->setText("kept");
  FieldWindow w("secret");
  w.field->masked = true;
  // A full selection rules out emptiness as the cause: the copy is refused because of `masked`
  // alone, while the cut still deletes.
  w.select(0, 6);
  EXPECT_FALSE(w.handle("ctrl-c"));
  EXPECT_TRUE(w.handle("ctrl-x"));
  EXPECT_EQ(w.text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  EXPECT_FALSE(w.handle("ctrl-x"));  // nothing left to cut
}

// In "one two\nsix" the word "two" starts at 4, the break is at 7, "six" starts at 8 and the text
// ends at 11. Moving or deleting forward by word stops at a word's end: "alt-right" goes from 0 to
// 3, and "ctrl-delete" at 3 takes the space and "two" together. Backward it stops at a word's
// start, so "ctrl-left" goes from 11 to 8. The last row has a selection, [3, 7), which "delete"
// removes whole.
TEST(KeyTable, LinuxNavigationAndDeletionChords) {
  const struct {
    const char* chord;
    std::size_t anchor, head;  // the selection before
    const char* text;          // after
    std::size_t after_anchor, after_head;
  } kCases[] = {
      {"ctrl-left", 11, 11, "one two\nsix", 8, 8},
      {"ctrl-shift-left", 11, 11, "one two\nsix", 11, 8},
      {"alt-right", 0, 0, "one two\nsix", 3, 3},
      {"home", 10, 10, "one two\nsix", 8, 8},
      {"end", 0, 0, "one two\nsix", 7, 7},
      {"ctrl-home", 10, 10, "one two\nsix", 0, 0},
      {"ctrl-shift-end", 4, 4, "one two\nsix", 4, 11},
      {"ctrl-backspace", 7, 7, "one \nsix", 4, 4},
      {"alt-delete", 0, 0, " two\nsix", 0, 0},
      {"ctrl-delete", 3, 3, "one\nsix", 3, 3},
      // Deleting to the previous word start; to the line's end keeps the line break.
      {"ctrl-shift-backspace", 7, 7, "one \nsix", 4, 4},
      {"ctrl-shift-delete", 4, 4, "one \nsix", 4, 4},
      {"backspace", 5, 5, "one wo\nsix", 4, 4},
      {"delete", 3, 7, "one\nsix", 3, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chord);
    FieldWindow w("one two\nsix", /*multi_line=*/true);
    w.select(c.anchor, c.head);
    EXPECT_TRUE(w.handle(c.chord));
    EXPECT_EQ(w.text(), c.text);
    EXPECT_EQ(w.selection(), (std::pair<std::size_t, std::size_t>(c.after_anchor, c.after_head)));
  }
}

// The editor binds Alt+Up/Down (and with Shift) to its line actions, which run after the key
// table: an editable code-mode field must leave those presses alone, every other field moves.
TEST(KeyTable, AltArrowsReachTheEditorsLineActionsOnlyInAnEditableCodeField) {
  const struct {
    bool code_mode, read_only;
    bool taken;
  } kCases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.code_mode << c.read_only);
    FieldWindow w("one\ntwo", /*multi_line=*/true);
    w.field->code_mode = c.code_mode;
    w.field->read_only = c.read_only;
    for (const char* chord : {"alt-up", "alt-shift-down"}) {
      // Set again for each chord, since the first one may have moved the caret. At 5 it is in the
      // last line, where a downward press still counts as taken: the result does not depend on
      // whether the caret can move.
      w.select(5, 5);
      EXPECT_EQ(w.handle(chord), c.taken) << chord;
    }
  }
}

TEST(KeyTable, CodeModeBackspaceDeletesAnEmptyPairAndEnterKeepsTheIndent) {
  FieldWindow w("  f()", /*multi_line=*/true);
  w.field->code_mode = true;
  // Byte 4 lies between the brackets. Backspace removes [3, 5), both of them, and leaves the caret
  // at 3, the end of "  f", where Enter then repeats the two-space indent.
  w.select(4, 4);
  EXPECT_TRUE(w.handle("backspace"));
  EXPECT_EQ(w.text(), "  f");
  EXPECT_TRUE(w.handle("enter"));
  EXPECT_EQ(w.text(), "  f\n  ");
}

// Text, caret and code mode are the same in every row, so the path alone decides whether Enter
// adds a new "- ". The upper-case row shows that the extension is matched without regard to case.
TEST(KeyTable, EnterContinuesAListOnlyInAMarkdownDocument) {
  const struct {
    const char* path;
    const char* after;
  } kCases[] = {
      {"notes/a.md", "- a\n- "},
      {"notes/A.MARKDOWN", "- a\n- "},
      {"docs/.md", "- a\n"},  // a hidden file named ".md", not a Markdown document
      {"a.py", "- a\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    FieldWindow w("- a", /*multi_line=*/true);
    w.field->code_mode = true;
    w.field.update([&](TextInput& t, korvo_ui::Context& cx) { t.set_path(c.path, cx); });
    w.select(3, 3);
    EXPECT_TRUE(w.handle("enter"));
    EXPECT_EQ(w.text(), c.after);
  }
}

struct Shout {
  static constexpr std::string_view kName = "test::Shout";
};

TEST(KeyTable, ChordsTheFieldDeclinesGoOnToTheWindowsBindings) {
  FieldWindow w("abc");
  int shouts = 0;
  // Ctrl+Shift+K reaches the table as Command+K, which has no branch there, so the field returns
  // false and the binding runs.
  w.t.app().keymap().bind<Shout>("cmd-k");
  w.t.app().keymap().bind<Shout>("cmd-a");
  w.t.app().on_action<Shout>([&](const Shout&, korvo_ui::Window&) { ++shouts; });
  // These presses go through the window and not straight to handle_key, so the field needs the
  // focus to get them first.
  w.focus();
  w.select(1, 1);
  // Ctrl+Shift+A is the field's select-all before it is the window's chord.
  EXPECT_TRUE(w.t.key("cmd-a"));
  EXPECT_EQ(w.selection(), (std::pair<std::size_t, std::size_t>(0, 3)));
  EXPECT_EQ(shouts, 0);
  // True although the field declined the press: here the result also covers the window's bindings.
  EXPECT_TRUE(w.t.key("cmd-k"));
  EXPECT_EQ(shouts, 1);
  EXPECT_EQ(w.text(), "abc");
}

}  // namespace
}  // namespace korvo::gui::text_input
