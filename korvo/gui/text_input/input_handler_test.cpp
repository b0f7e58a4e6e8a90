// korvo/gui/text_input/input_handler_test.cpp — the field's platform text entry through the
// window: typed text, input-method commits and compositions in UTF-16, the rule that drops text
// right after a Ctrl press, read-only and masked fields, and the input method's geometry.
#include "korvo/gui/text_input/input_handler.h"

#include "korvo/gui/text_input/field_test_support.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetricsF>

#include <chrono>

namespace korvo::gui::text_input {
namespace {

using namespace std::chrono_literals;

int query_int(FieldWindow& w, Qt::InputMethodQuery q) {
  return w.t.window().input_method_query(q).toInt();
}

TEST(PlatformText, CommittingAnEmojiMovesTheCaretByFourBytesAndTwoUnits) {
  FieldWindow w("ab");
  w.focus();
  EXPECT_EQ(w.head(), 2u);
  EXPECT_EQ(query_int(w, Qt::ImCursorPosition), 2);
  w.t.ime(korvo_ui::ImeEvent{"\U0001F600", "", -1});
  EXPECT_EQ(w.text(), "ab\U0001F600");
  EXPECT_EQ(w.head(), 6u);
  EXPECT_EQ(query_int(w, Qt::ImCursorPosition), 4);
  EXPECT_EQ(w.t.window().input_method_query(Qt::ImSurroundingText).toString(),
            QString::fromUtf8("ab\U0001F600"));
}

TEST(PlatformText, ASecondPreeditReplacesTheFirstAndACommitClearsTheMark) {
  FieldWindow w("x");
  w.focus();
  w.t.ime(korvo_ui::ImeEvent{"", "k", 1});
  EXPECT_EQ(w.text(), "xk");
  EXPECT_EQ(w.field->marked_range, (ByteRange{1, 2}));
  // The cursor attribute at 1 of "かn" puts the caret inside the provisional text.
  w.t.ime(korvo_ui::ImeEvent{"", "\u304bn", 3});
  EXPECT_EQ(w.text(), "x\u304bn");
  EXPECT_EQ(w.field->marked_range, (ByteRange{1, 5}));
  EXPECT_EQ(w.head(), 4u);
  EXPECT_EQ(w.field->composition_range(), (Utf16Range{1, 3}));
  w.t.ime(korvo_ui::ImeEvent{"\u304b\u3093", "", -1});
  EXPECT_EQ(w.text(), "x\u304b\u3093");
  EXPECT_FALSE(w.field->marked_range);
  EXPECT_EQ(w.head(), w.text().size());
}

TEST(PlatformText, ReadOnlyFieldsIgnoreCommitsPreeditsAndTyping) {
  FieldWindow w("ro");
  w.field->read_only = true;
  w.focus();
  w.t.ime(korvo_ui::ImeEvent{"", "pre", 3});
  w.t.ime(korvo_ui::ImeEvent{"commit", "", -1});
  w.t.key("z");
  EXPECT_EQ(w.text(), "ro");
  EXPECT_FALSE(w.field->marked_range);
}

TEST(PlatformText, TextRightAfterACtrlPressIsDroppedFor150Ms) {
  FieldWindow w("");
  w.focus();
  // An unhandled window chord (Ctrl+Shift+K) still stamps the field.
  EXPECT_FALSE(w.handle("cmd-k"));
  w.t.advance(149ms);
  w.t.ime(korvo_ui::ImeEvent{"k", "", -1});
  EXPECT_EQ(w.text(), "");
  w.t.advance(1ms);
  w.t.ime(korvo_ui::ImeEvent{"k", "", -1});
  EXPECT_EQ(w.text(), "k");
  // Typed keys go the same way: to the text entry when the table leaves them.
  w.t.advance(1s);
  EXPECT_TRUE(w.t.key("a"));
  EXPECT_EQ(w.text(), "ka");
  // A clock that went backwards gives no elapsed time.
  w.field->last_shortcut_at = w.t.clock().now() + 1s;
  w.t.key("b");
  EXPECT_EQ(w.text(), "ka");
}

// Ctrl+A as a keyboard sends it: the Ctrl key's own press, A with Ctrl, then both releases. The
// releases start no new wait: typing replaces the selection once 150 ms have passed since A.
TEST(PlatformText, TypingAfterCtrlAReplacesTheTextOnce150MsHavePassed) {
  FieldWindow w("abc");
  w.focus();
  const korvo_ui::Modifiers ctrl{true, false, false, false};
  w.t.window().key_down(korvo_ui::KeyDownEvent{{ctrl, "", {}}, ""});
  EXPECT_TRUE(w.t.key("ctrl-a"));
  EXPECT_EQ(w.selection(), (std::pair<std::size_t, std::size_t>(0, 3)));
  w.t.advance(100ms);
  w.t.window().key_up(korvo_ui::KeyUpEvent{{ctrl, "a", {}}});
  w.t.window().key_up(korvo_ui::KeyUpEvent{{ctrl, "", {}}});
  w.t.advance(49ms);
  EXPECT_TRUE(w.t.key("x"));
  EXPECT_EQ(w.text(), "abc") << "149 ms after the A press";
  w.t.advance(1ms);
  for (const char* key : {"x", "y", "z"}) EXPECT_TRUE(w.t.key(key));
  EXPECT_EQ(w.text(), "xyz");
}

TEST(PlatformText, AClipboardItemFromTheTextEntryIsCommittedLikeTypedText) {
  FieldWindow w("a");
  w.field.update([](TextInput& t, korvo_ui::Context& cx) {
    t.commit_clipboard_item("b\nc", cx);
    t.commit_clipboard_item(std::nullopt, cx);
  });
  EXPECT_EQ(w.text(), "abc");
}

TEST(PlatformText, CodeModePairsATypedBracketAsItsOwnStep) {
  FieldWindow w("", /*multi_line=*/true);
  w.field->code_mode = true;
  w.focus();
  w.t.key("a");
  w.t.ime(korvo_ui::ImeEvent{"(", "", -1});
  EXPECT_EQ(w.text(), "a()");
  EXPECT_EQ(w.head(), 2u);
  EXPECT_EQ(w.field->shared_text->undo_history().size(), 2u);
}

TEST(PlatformText, MaskedFieldsHideTheirTextFromTheInputMethod) {
  FieldWindow w("");
  w.field->masked = true;
  w.focus();
  for (const char* ch : {"p", "\xC3\xA4", "s", "s", "w"}) w.t.ime(korvo_ui::ImeEvent{ch, "", -1});
  ASSERT_EQ(w.text(), "p\xC3\xA4ssw");
  ASSERT_EQ(w.text().size(), 6u);
  w.select(1, 4);
  korvo_ui::Window& win = w.t.window();
  const int kSecret = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
  EXPECT_EQ(win.input_method_query(Qt::ImHints).toInt() & kSecret, kSecret);
  for (unsigned q = 1; q <= Qt::ImReadOnly; q <<= 1) {
    SCOPED_TRACE(q);
    QString answer = win.input_method_query(static_cast<Qt::InputMethodQuery>(q)).toString();
    EXPECT_FALSE(answer.contains('p') || answer.contains('s') || answer.contains("\u00e4"));
  }
  EXPECT_EQ(win.input_method_query(Qt::ImSurroundingText).toString(), "*****");
  EXPECT_EQ(win.input_method_query(Qt::ImCurrentSelection).toString(), "**");
}

TEST(PlatformText, GeometryIsNoneBeforeTheFirstPaintAndFollowsTheDrawnGlyphs) {
  FieldWindow w("hello\nworld", /*multi_line=*/true);
  w.focus();
  EXPECT_EQ(w.field->caret_rect(Utf16Range{0, 0}, QRectF(10, 10, 100, 40)), std::nullopt);
  EXPECT_EQ(w.field->index_at_point(QPointF(1, 1)), std::nullopt);
  EXPECT_FALSE(w.t.window().input_method_query(Qt::ImCursorRectangle).isValid());

  // A layout as the painter records it, at glyph positions of a real font.
  QFontMetricsF metrics{QFont()};
  auto line = [&](std::string_view s, std::size_t start) {
    LayoutLine l;
    float x = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      l.glyphs.push_back(LayoutGlyph{x, i});
      x += static_cast<float>(metrics.horizontalAdvance(QChar(s[i])));
    }
    l.len = s.size();
    l.width = x;
    l.line_start = start;
    return l;
  };
  LayoutRecord& record = *w.field->layout;
  record.lines = {line("hello", 0), line("world", 6)};
  record.origin = QPointF(10, 10);
  record.line_height = w.field->line_height;
  const float h = w.field->line_height;
  const LayoutLine& second = record.lines[1];
  // "world" from UTF-16 index 8 ('r'): its glyph's x on the second line.
  auto rect = w.field->caret_rect(Utf16Range{8, 8}, QRectF(10, 10, 300, 2 * h));
  ASSERT_TRUE(rect);
  EXPECT_FLOAT_EQ(static_cast<float>(rect->x()), 10 + second.glyphs[2].x);
  EXPECT_FLOAT_EQ(static_cast<float>(rect->y()), 10 + h);
  EXPECT_FLOAT_EQ(static_cast<float>(rect->height()), h);
  // The right half of 'o' (world's second glyph) is after it; below the last line is the last.
  float o_right = 10 + (second.glyphs[1].x * 0.25f + second.glyphs[2].x * 0.75f);
  EXPECT_EQ(w.field->index_at_point(QPointF(o_right, 10 + 5 * h)), 8u);
}

}  // namespace
}  // namespace korvo::gui::text_input
