// korvo/gui/text_input/text_input_test.cpp — the field's operations: setting and loading text,
// edits from views, line jumps, path and diff base with the cached line diff, the clipboard, and
// the editor's line operations.
#include "korvo/gui/text_input/text_input.h"

#include "korvo/gui/text_input/field_highlight.h"
#include "korvo/gui/text_input/field_test_support.h"

#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace korvo::gui::text_input {
namespace {

// Exercises the field's operations by direct calls, without key presses. An operation that changes
// the field needs a Context, so `run` opens an entity update and hands the field and its Context
// to a callable; flags, caches and results are reached straight through `w.field`. The tests then
// compare text, selection, revisions, cached pointers and repaint counts. `run` returns nothing,
// so a result has to leave through a captured variable.
template <class F>
void run(FieldWindow& w, F f) {
  w.field.update([&](TextInput& t, korvo_ui::Context& cx) { f(t, cx); });
}

TEST(TextInput, StartsWithTheCaretAtTheEndAndTheLineHeightOfItsSize) {
  FieldWindow w("abc");
  EXPECT_EQ(w.head(), 3u);
  EXPECT_FLOAT_EQ(w.field->line_height, 12.0f * 1.45f);
  EXPECT_TRUE(w.field->layout->empty());
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.replace_text("loaded", cx); });
  // Loading puts the caret at the start, setting at the end; the two calls differ in just this,
  // and neither leaves an undo step.
  EXPECT_EQ(w.head(), 0u);
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_text("set", cx); });
  EXPECT_EQ(w.head(), 3u);
  EXPECT_TRUE(w.field->shared_text->undo_history().empty());
}

TEST(TextInput, EditsClearTheCompositionAndReadOnlyDropsInserts) {
  FieldWindow w("abc");
  w.field->marked_range = ByteRange{1, 2};
  // "X" takes the place of "a" in [0, 1). The mark covers [1, 2), outside the edit, and is cleared
  // all the same.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.insert(TextEdit{"X", 0, 1, 1, 1}, cx); });
  EXPECT_EQ(w.text(), "Xbc");
  EXPECT_FALSE(w.field->marked_range);
  w.field->read_only = true;
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.insert(TextEdit{"Y", 0, 0, 1, 1}, cx); });
  EXPECT_EQ(w.text(), "Xbc");
  // delete_range ignores an empty or inverted range.
  w.field->read_only = false;
  // An inverted range is not swapped into [1, 2); it does nothing.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.delete_range(2, 1, cx); });
  EXPECT_EQ(w.text(), "Xbc");
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.delete_range(1, 2, cx); });
  EXPECT_EQ(w.text(), "Xc");
  // The deletion leaves a bare caret, which gives no value and not an empty string.
  EXPECT_EQ(w.field->selected_text(), std::nullopt);
  w.select(0, 2);
  EXPECT_EQ(w.field->selected_text(), "Xc");
}

TEST(TextInput, GoToLineCountsFromOneAndStaysInsideTheLine) {
  const std::string text = "first\nsecond\n0123456789\nlast";
  const struct {
    std::size_t line, column, caret;
  } kCases[] = {{3, 100, 23}, {3, 4, 17}, {0, 2, 2}, {1, 0, 0}, {9, 0, text.size()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    FieldWindow w(text, /*multi_line=*/true);
    run(w, [&](TextInput& t, korvo_ui::Context& cx) { t.go_to_line(c.line, c.column, cx); });
    EXPECT_EQ(w.selection(), (std::pair<std::size_t, std::size_t>(c.caret, c.caret)));
  }
  // Columns count characters, not bytes.
  FieldWindow w("\xC3\xA9\xC3\xA9x", /*multi_line=*/true);
  // Each of the first two characters takes two bytes, so column 2 is byte 4.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.go_to_line(1, 2, cx); });
  EXPECT_EQ(w.head(), 4u);
}

TEST(TextInput, TheSamePathAgainDoesNotRepaint) {
  FieldWindow w;
  w.field->highlight_cache = std::make_shared<HighlightCache>("a.rs");
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_path("a.rs", cx); });
  // The cache was made for the same name, yet it goes: what counts is that the field's own path
  // changed from none to "a.rs".
  EXPECT_FALSE(w.field->highlight_cache);
  w.t.draw();
  // A second cache is put in place so that its survival shows the repeated path returned before
  // dropping anything.
  w.field->highlight_cache = std::make_shared<HighlightCache>("a.rs");
  int before = w.t.redraw_requests();
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_path("a.rs", cx); });
  EXPECT_EQ(w.t.redraw_requests(), before);
  EXPECT_TRUE(w.field->highlight_cache);
}

TEST(TextInput, DiffHunksAreCachedByTheTextAndBaseRevisions) {
  FieldWindow w("a\nb\nc", /*multi_line=*/true);
  EXPECT_EQ(w.field->diff_hunks(), nullptr);
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_diff_base("a\nc", cx); });
  const std::uint64_t base_revision = w.field->diff_base_revision;
  EXPECT_GT(base_revision, 0u);
  const line_diff::LineChanges* first = w.field->diff_hunks();
  ASSERT_NE(first, nullptr);
  // The one added line is "b", which the base "a\nc" lacks.
  EXPECT_EQ(first->added, 1u);
  // The same pointer shows that the cached diff was reused and not computed again.
  EXPECT_EQ(w.field->diff_hunks(), first);
  EXPECT_EQ(w.field->diff_cache_keys, std::pair(w.field->shared_text->revision(), base_revision));
  // The same base again keeps its revision; a text change recomputes.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_diff_base("a\nc", cx); });
  EXPECT_EQ(w.field->diff_base_revision, base_revision);
  // The new text gets a new revision, so the cached key no longer matches; the text now equals the
  // base and nothing counts as added.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_text("a\nc", cx); });
  EXPECT_EQ(w.field->diff_hunks()->added, 0u);
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.set_diff_base(std::nullopt, cx); });
  EXPECT_EQ(w.field->diff_base_revision, 0u);
  EXPECT_EQ(w.field->diff_hunks(), nullptr);
}

TEST(TextInput, ClipboardCopyCutAndPaste) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  FieldWindow w("one two");
  w.select(0, 3);
  EXPECT_TRUE(w.field->copy_selection());
  EXPECT_EQ(clipboard->text(), "one");
  w.select(3, 3);
  EXPECT_FALSE(w.field->copy_selection());
  // A single-line field pastes without the line breaks.
  clipboard->setText("a\nb");
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.paste(cx); });
  // The caret was at 3, so "ab", the clipboard's text without its break, lands between "one" and "
  // two".
  EXPECT_EQ(w.text(), "oneab two");
  w.select(0, 5);
  bool cut = false;
  run(w, [&](TextInput& t, korvo_ui::Context& cx) { cut = t.cut_selection(cx); });
  EXPECT_TRUE(cut);
  EXPECT_EQ(clipboard->text(), "oneab");
  EXPECT_EQ(w.text(), " two");
  clipboard->clear();
  // With no text on the clipboard the paste leaves the field as it is.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.paste(cx); });
  EXPECT_EQ(w.text(), " two");
}

TEST(TextInput, EditorOperationsNeedAMultiLineFieldAndReadOnlyOnlySelects) {
  // The text holds a line break even though the field is single-line, so DeleteLine is refused for
  // the field's kind and not for want of lines.
  FieldWindow single("a\nb");
  run(single,
      [](TextInput& t, korvo_ui::Context& cx) { t.run_editor_op(EditorOp::DeleteLine, cx); });
  EXPECT_EQ(single.text(), "a\nb");

  FieldWindow w("a\nb", /*multi_line=*/true);
  w.field->read_only = true;
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.run_editor_op(EditorOp::DeleteLine, cx); });
  EXPECT_EQ(w.text(), "a\nb");
  w.select(0, 0);
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.run_editor_op(EditorOp::SelectLine, cx); });
  // The selected line includes its break, so the selection is [0, 2).
  EXPECT_EQ(w.field->selected_text(), "a\n");
  w.field->read_only = false;
  // The same operation that was dropped above now works, which shows that `read_only` alone had
  // held it back.
  run(w, [](TextInput& t, korvo_ui::Context& cx) { t.run_editor_op(EditorOp::DeleteLine, cx); });
  EXPECT_EQ(w.text(), "b");
}

}  // namespace
}  // namespace korvo::gui::text_input
