// The Files tab's document editor on a window with real files: the field's colours, gutter and
// change marks as pixels, the caret kept in view, the line actions from real key presses, and
// read-only switching.
#include "korvo/gui/files/files_editor.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QRawFont>

#include <cmath>
#include <filesystem>
#include <string>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/keys/keymap.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/field_gutter.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/text_input/text_shaping.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_ui::Context;
using testing::FilesWindow;
using text_input::TextInput;

// Serves both as the terminal_font setting and as the family in shape_font(), so the advances
// measured in the tests belong to the font that is drawn.
constexpr const char* kMono = "DejaVu Sans Mono";

// Passed to the FilesWindow constructor; it replaces files_neighbours alone and leaves the other
// ports as they were handed in.
void editor_real_neighbours(AppPorts& ports) {
  ports.files_neighbours = AppPorts::inert().files_neighbours;
}

// Each channel may differ by up to 10 of 255, so 200 matches 210 but not 211. Only the first
// argument's alpha is checked, so the drawn pixel goes first and the wanted colour second.
bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
         std::abs(a.blue() - b.blue()) <= 10 && a.alpha() >= 245;
}

// Whether some pixel of `box` in `image` is (nearly) `colour`.
bool shows(const QImage& image, QRectF box, style::Rgba colour) {
  const QColor want = style::to_hsla(colour).to_qcolor();
  // Rounds the box outwards to whole pixels, then clips it so that pixelColor is asked only for
  // pixels inside the image. A box wholly outside leaves nothing to scan and the answer is false.
  const QRect r = box.toAlignedRect().intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (near(image.pixelColor(x, y), want)) return true;
    }
  }
  return false;
}

// Draws the editor alone in a second window, `shown`, over the view that `w` owns. Tests call
// open() first, which loads a real file, makes sure there is an edit session and focuses the
// field; later changes go through a helper that redraws, because the geometry helpers read what
// the last layout stored.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::canonical(dir_.path()).string();
    w.script->set_tree_under(root_);
    w.act([](KorvoView& v, Context&) {
      v.settings.terminal_font = kMono;
      v.settings.ui_font_size = 13;
      v.layout_motion.window_width = 2000;
      v.layout_motion.expanded_width = 1500;
    });
    // Without the application's bindings in this keymap, the chords sent by shown.key() would not
    // reach the editor's actions.
    for (auto& binding : keys::bind_keys()) w.f.ui().keymap().add(std::move(binding));
    shown.set_root_render([this](korvo_ui::Window& win) {
      return korvo_ui::div().size_full().child(files::render_files_editor(*w.view, win));
    });
  }

  // Opens `name` holding `bytes` and draws it; a Markdown file is switched to editing.
  void open(const std::string& name, const std::string& bytes) {
    const std::string path = root_ + "/" + name;
    korvo_testing::write_file(path, bytes);
    w.act([&](KorvoView& v, Context& cx) { files::files_show_doc(v, cx, path); });
    ASSERT_TRUE(w.drain_until(
        [](FilesWindow& w) { return w.tab().doc && w.tab().doc->text() != nullptr; }));
    // A document that opens without a session, as Markdown does, is switched to editing here; the
    // field has nothing to edit before that.
    if (!doc().session())
      w.act([](KorvoView& v, Context& cx) { files::files_start_editing(v, cx); });
    ASSERT_TRUE(doc().session());
    focus();
  }
  void focus() {
    // The focus has to be in `shown`, since that is the window that receives the tests' key
    // presses and input method events.
    field().focus.focus(shown.window());
    draw();
  }
  // Twice: the second render wraps and scrolls at what the first laid out.
  void draw() {
    shown.draw();
    shown.draw();
  }
  void font_size(float size) {
    // The field's font_size and line_height are read back by the geometry helpers, so the setting
    // is followed by a draw before anything is measured.
    w.act([&](KorvoView& v, Context&) { v.settings.ui_font_size = size; });
    draw();
  }
  void select(std::size_t anchor, std::size_t head) {
    w.view->pages.get<files::FilesWindow>().editor.update([&](TextInput& t, Context& cx) {
      // Offsets are bytes into the text, and equal ones place a bare caret. The selection is set
      // on the shared text directly, so the notify that follows is what announces the change.
      t.shared_text->set_selection(anchor, head);
      cx.notify();
    });
    draw();
  }
  // The base is the text the change marks are computed against; nullopt takes the base away, and
  // the marks with it.
  void set_base(std::optional<std::string> base) {
    w.view->pages.get<files::FilesWindow>().editor.update(
        [&](TextInput& t, Context& cx) { t.set_diff_base(std::move(base), cx); });
    draw();
  }

  files::OpenDoc& doc() { return *w.tab().doc; }
  TextInput& field() { return *w.view->pages.get<files::FilesWindow>().editor; }
  const std::string& text() { return field().shared_text->text(); }
  text_input::ShapeFont shape_font() {
    const float size = field().font_size;
    text_input::ShapeFont font;
    font.family = kMono;
    font.size = size;
    font.line_height = size * text_input::kLineHeightFactor;
    return font;
  }
  // Dereferences the bounds kept by the last layout, so a draw must come before it.
  QRectF text_bounds() { return *field().layout->text_bounds; }
  float line_height() { return field().line_height; }
  // The box of bytes [from, to) of row `row` (ASCII), from the font's advances.
  QRectF glyph_box(std::size_t row, const std::string& line, std::size_t from, std::size_t to) {
    // Measures the prefixes up to `from` and `to` and takes the span between them: for "// note",
    // 3 to 7 boxes the word "note". Rows are taken as equally tall, so a wrapped line above would
    // shift the result.
    const QFontMetricsF m(text_input::qfont_for(shape_font()));
    const QString l = QString::fromStdString(line);
    const QRectF b = text_bounds();
    const double x0 = m.horizontalAdvance(l.left(static_cast<int>(from)));
    const double x1 = m.horizontalAdvance(l.left(static_cast<int>(to)));
    return QRectF(b.left() + x0, b.top() + line_height() * row, x1 - x0, line_height());
  }
  float scroll_y() { return static_cast<float>(doc().session()->scroll->offset().y()); }

  korvo_testing::TempDir dir_;
  std::string root_;
  FilesWindow w{editor_real_neighbours};
  // Declared after `w` because it is built from w's ui, and for the same reason destroyed before
  // it.
  korvo_ui::TestWindow shown{w.f.ui(), QSizeF(500, 300)};
};

TEST_F(Editor, TokensTakeTheirThemeColoursAndFacesAndASelectionSplitsAToken) {
  const std::string fn_line = "fn main() {}", comment = "// note";
  open("main.rs", fn_line + "\n" + comment + "\n");
  font_size(40);  // stems several pixels wide, so some pixels carry the colour unblended
  select(0, 0);
  // The text is 21 bytes long (12 + 1 + 7 + 1), so the caret lands on the empty row 2 and its band
  // lies behind neither of the probed rows.
  select(text().size(), text().size());
  const style::Theme& theme = w.view->theme;
  QImage image = shown.render_image();
  EXPECT_TRUE(shows(image, glyph_box(0, fn_line, 0, 2), theme.terminal[style::kMagenta]));
  EXPECT_FALSE(shows(image, glyph_box(0, fn_line, 0, 2), theme.fg));
  EXPECT_TRUE(shows(image, glyph_box(1, comment, 3, 7), theme.muted));
  const auto& comment_row = field().layout->lines[1].shaped;
  ASSERT_TRUE(comment_row);
  EXPECT_EQ(comment_row->pieces.front().run.rawFont().style(), QFont::StyleItalic);

  // Half of the keyword selected: that half in selection_fg, the other still magenta.
  select(0, 1);
  image = shown.render_image();
  EXPECT_TRUE(shows(image, glyph_box(0, fn_line, 0, 1), theme.selection_fg));
  EXPECT_FALSE(shows(image, glyph_box(0, fn_line, 0, 1), theme.terminal[style::kMagenta]));
  EXPECT_TRUE(shows(image, glyph_box(0, fn_line, 1, 2), theme.terminal[style::kMagenta]));
}

TEST_F(Editor, AMarkdownHeadingIsBold) {
  open("notes.md", "# Title\nplain\n");
  const auto& heading = field().layout->lines[0].shaped;
  const auto& plain = field().layout->lines[1].shaped;
  ASSERT_TRUE(heading && plain);
  // The last piece is the one that ends the title, so the check does not depend on how the leading
  // "# " is shaped. 700 is the usual weight of a bold face.
  EXPECT_GE(heading->pieces.back().run.rawFont().weight(), 700);
  EXPECT_LT(plain->pieces.back().run.rawFont().weight(), 700);
}

// The gutter keeps room for two digits even when one would do: 9 and 99 lines give the same width,
// and 100 lines widen it to three.
TEST_F(Editor, TheGutterIsWideEnoughForTheLastLineNumberAndNumbersTheCaretsLineInFg) {
  const struct {
    int lines;
    float digits;
  } kCases[] = {{9, 2}, {99, 2}, {100, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lines);
    std::string body;
    // Adds one row fewer than wanted, and the final "x" without a newline completes the count. A
    // trailing newline would add an empty row, turning 99 lines into 100 and changing the expected
    // width.
    for (int i = 1; i < c.lines; ++i) body += "x\n";
    body += "x";
    open("n" + std::to_string(c.lines) + ".txt", body);
    const float zero = text_input::text_width("0", shape_font());
    // The gutter column stands between the editor's 0.75 rem padding and the text column.
    const double gutter = text_bounds().left() - (shown.bounds("korvo-files-editor")->left() + 12);
    EXPECT_NEAR(gutter, c.digits * zero + text_input::kGutterPadding, 0.01);
  }

  open("labels.txt", "a\nb\nc\n");
  font_size(30);
  select(0, 0);
  const QImage image = shown.render_image();
  // Labels end kGutterPadding short of the text column, so the probe box reaches 30 px to the left
  // from there.
  const double right = text_bounds().left() - text_input::kGutterPadding;
  auto label = [&](int row) {
    return QRectF(right - 30, text_bounds().top() + line_height() * row, 30, line_height());
  };
  const style::Theme& theme = w.view->theme;
  EXPECT_TRUE(shows(image, label(0), theme.fg));
  EXPECT_TRUE(shows(image, label(1), theme.muted));
  EXPECT_FALSE(shows(image, label(1), theme.fg));
}

TEST_F(Editor, ChangeMarksShowAddedLinesAsBarsAndRemovalsAsTriangles) {
  open("marks.txt", "a\nb\nc\nd\n");
  font_size(20);
  select(text().size(), text().size());  // the band on the last line, away from the marks
  const style::Theme& theme = w.view->theme;
  const double column_right = text_bounds().left();
  // Left edge of the 3 px bar, measured back from the text column. The probes at +1.5 hit its
  // middle, while those at -1 and +4 fall just outside on either side.
  const double bar_left = column_right - 8.5;
  auto row_mid = [&](int row) { return text_bounds().top() + line_height() * (row + 0.5); };
  // A point outside the image gives an invalid colour instead of an out-of-range pixel read.
  auto probe = [&](const QImage& image, double x, double y) {
    return QRectF(x - 0.5, y - 0.5, 1, 1).intersects(image.rect())
               ? image.pixelColor(static_cast<int>(x), static_cast<int>(y))
               : QColor();
  };
  const QColor ok = style::to_hsla(theme.ok).to_qcolor();
  const QColor alert = style::to_hsla(theme.alert).to_qcolor();

  // "b" and "c" are new: a bar from row 1's top to row 3's top.
  set_base("a\nd\n");
  QImage image = shown.render_image();
  EXPECT_FALSE(near(probe(image, bar_left + 1.5, row_mid(0)), ok));
  EXPECT_TRUE(near(probe(image, bar_left + 1.5, row_mid(1)), ok));
  EXPECT_TRUE(near(probe(image, bar_left + 1.5, row_mid(2)), ok));
  EXPECT_FALSE(near(probe(image, bar_left + 1.5, row_mid(3)), ok));
  EXPECT_FALSE(near(probe(image, bar_left - 1, row_mid(1)), ok)) << "3 px wide";
  EXPECT_FALSE(near(probe(image, bar_left + 4, row_mid(1)), ok));
  const double row1_top = text_bounds().top() + line_height();
  // Half a pixel below the row's top is already bar and 1.5 px above it is not, which pins the
  // start of the bar to the row's edge.
  EXPECT_TRUE(near(probe(image, bar_left + 1.5, row1_top + 0.5), ok));
  EXPECT_FALSE(near(probe(image, bar_left + 1.5, row1_top - 1.5), ok));

  // A line of the base between "b" and "c" is gone: a triangle pointing right at row 2's top.
  set_base("a\nb\nx\nc\nd\n");
  image = shown.render_image();
  const double row2_top = text_bounds().top() + line_height() * 2;
  EXPECT_TRUE(near(probe(image, bar_left + 1, row2_top), alert));
  EXPECT_FALSE(near(probe(image, bar_left + 1, row2_top - 5), alert));
  // A pure removal leaves "b" and "c" unchanged, so the bar of the previous base must be gone.
  EXPECT_FALSE(near(probe(image, bar_left + 1.5, row_mid(1)), ok));

  set_base(std::nullopt);
  image = shown.render_image();
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(shows(image, QRectF(bar_left - 1, row_mid(row) - 8, 6, 16), theme.ok));
    EXPECT_FALSE(shows(image, QRectF(bar_left - 1, row_mid(row) - 8, 6, 16), theme.alert));
  }
}

TEST_F(Editor, TheCaretIsScrolledIntoViewOncePerMove) {
  std::string body;
  for (int i = 0; i < 60; ++i) body += "line " + std::to_string(i) + "\n";
  open("long.txt", body);
  const float lh = line_height();
  const float viewport = static_cast<float>(shown.bounds("korvo-files-editor")->height());
  EXPECT_EQ(field().visible_height, viewport) << "the container's viewport, not the window's";
  // Index of the last row wholly in view at offset 0. With a viewport of 300 and rows of 20,
  // floor(292 / 20) - 1 = 13; row 13 ends at 8 + 14 * 20 = 288, and row 14 would end at 308.
  const int last_shown = static_cast<int>(std::floor((viewport - files::kEditorPaddingY) / lh)) - 1;

  for (int i = 0; i < last_shown; ++i) ASSERT_TRUE(shown.key("down"));
  draw();
  EXPECT_EQ(scroll_y(), 0);
  ASSERT_TRUE(shown.key("down"));  // onto the first row below the view
  draw();
  // In the same example the caret is on row 14, whose bottom is 8 + 20 * 15 = 308, so the offset
  // becomes 8.
  EXPECT_NEAR(scroll_y(), files::kEditorPaddingY + lh * (last_shown + 2) - viewport, 0.01)
      << "the caret line's bottom meets the container's bottom";

  for (int i = 0; i < 5; ++i) ASSERT_TRUE(shown.key("down"));
  draw();
  const int caret_row = last_shown + 6;
  const float low = scroll_y();
  EXPECT_NEAR(low, files::kEditorPaddingY + lh * (caret_row + 1) - viewport, 0.01);
  // Up inside the view leaves the offset; above its first row the row's top meets the top.
  const int first_shown = static_cast<int>(std::ceil((low - files::kEditorPaddingY) / lh));
  // With the caret on row 19 the offset is 108, so the first whole row is (108 - 8) / 20 = 5 and
  // ups is 15. Fourteen presses stop on row 5 with the offset unchanged; the fifteenth reaches row
  // 4 and scrolls to its top, 88.
  const int ups = caret_row - first_shown + 1;
  for (int i = 0; i < ups - 1; ++i) ASSERT_TRUE(shown.key("up"));
  draw();
  EXPECT_EQ(scroll_y(), low);
  ASSERT_TRUE(shown.key("up"));
  draw();
  EXPECT_NEAR(scroll_y(), lh * (first_shown - 1) + files::kEditorPaddingY, 0.01);

  // The wheel moves away; the next frames leave it there, the next caret move comes back.
  const float before_wheel = scroll_y();
  shown.scroll("korvo-files-editor", QPointF(0, -200));
  draw();
  const float wheeled = scroll_y();
  EXPECT_GT(wheeled, before_wheel + 100);
  draw();
  // A second draw without a caret move must not pull the view back to the caret, or the wheel
  // could never leave it.
  EXPECT_EQ(scroll_y(), wheeled);
  ASSERT_TRUE(shown.key("down"));
  draw();
  EXPECT_LT(scroll_y(), wheeled);
}

TEST_F(Editor, TheLineActionsAnswerTheirLinuxChordsAndNotInThePreview) {
  open("tool.py", "x = 1\ny = 2\n");
  // `caret` is a byte offset into `before`: 6 is the start of "y = 2" in the plain text, but lies
  // inside the indented "x = 1" of the ctrl-shift-enter case, whose new line takes over the four
  // spaces.
  const struct {
    const char* chord;
    const char* before;
    std::size_t caret;
    const char* after;
  } kCases[] = {
      {"tab", "x = 1\ny = 2\n", 0, "    x = 1\ny = 2\n"},
      {"shift-tab", "    x = 1\ny = 2\n", 4, "x = 1\ny = 2\n"},
      {"ctrl-shift-/", "x = 1\ny = 2\n", 0, "# x = 1\ny = 2\n"},
      {"ctrl-shift-/", "# x = 1\ny = 2\n", 0, "x = 1\ny = 2\n"},
      {"alt-up", "x = 1\ny = 2\n", 6, "y = 2\nx = 1\n"},
      {"alt-down", "x = 1\ny = 2\n", 0, "y = 2\nx = 1\n"},
      {"alt-shift-down", "x = 1\ny = 2\n", 0, "x = 1\nx = 1\ny = 2\n"},
      {"alt-shift-up", "x = 1\ny = 2\n", 6, "x = 1\ny = 2\ny = 2\n"},
      {"ctrl-shift-alt-k", "x = 1\ny = 2\n", 0, "y = 2\n"},
      {"ctrl-shift-enter", "    x = 1\ny = 2\n", 6, "    x = 1\n    \ny = 2\n"},
      {"ctrl-shift-alt-enter", "x = 1\ny = 2\n", 6, "x = 1\n\ny = 2\n"},
  };
  auto run = [&](const auto& c) {
    w.view->pages.get<files::FilesWindow>().editor.update([&](TextInput& t, Context& cx) {
      // The text is replaced first, so that the caret offset refers to the new text. Each case
      // thus starts from its own text, whatever the previous one left behind.
      t.replace_text(c.before, cx);
      t.shared_text->set_selection(c.caret, c.caret);
    });
    draw();
    shown.key(c.chord);
    draw();
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chord);
    run(c);
    EXPECT_EQ(text(), c.after);
  }
  // Only the mode is changed; the draw that follows is what makes the field read-only.
  doc().mode = files::ViewMode::Preview;
  draw();
  ASSERT_TRUE(field().read_only);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chord);
    // replace_text still sets the case's text in a read-only field, so finding `before` unchanged
    // afterwards shows that the chord itself did nothing.
    run(c);
    EXPECT_EQ(text(), c.before) << "read-only";
  }
}

TEST_F(Editor, SwitchingToThePreviewEndsAComposition) {
  open("ime.txt", "abc");
  korvo_ui::ImeEvent preedit;
  // A preedit is uncommitted input method text; the field tracks it as marked_range, which must
  // not outlive the switch to read-only.
  preedit.preedit = "ka";
  preedit.preedit_cursor = 2;
  shown.ime(preedit);
  draw();
  ASSERT_TRUE(field().marked_range.has_value());
  w.act([](KorvoView& v, Context& cx) { files::files_stop_editing(v, cx); });
  draw();
  EXPECT_TRUE(field().read_only);
  EXPECT_FALSE(field().marked_range.has_value());
}

TEST_F(Editor, TypedTextReachesTheDocumentAndItsCountsFollowTheFieldsMarks) {
  open("doc.md", "# One\n");
  set_base("# One\n");
  // The field and the document each keep their own diff, so both get the same base; otherwise the
  // counts compared below would have no reason to agree.
  doc().index_copy = "# One\n";
  ASSERT_TRUE(shown.key("ctrl-end"));
  w.f.clock.advance(std::chrono::seconds(1));  // typing right after a Ctrl chord is dropped
  shown.key("x");
  // Carries the field's text over to the document, so it has to run before the two are compared.
  w.act([](KorvoView& v, Context&) { files::sync_files_preview(v); });
  draw();
  EXPECT_EQ(doc().text()->text, text());
  EXPECT_EQ(text(), "# One\nx");
  ASSERT_TRUE(doc().text()->diff && field().diff_cache);
  EXPECT_EQ(doc().text()->diff->added, field().diff_cache->added);
  EXPECT_EQ(doc().text()->diff->removed, field().diff_cache->removed);
  // Against the base "# One\n", the text "# One\nx" has exactly one new line.
  EXPECT_EQ(field().diff_cache->added, 1u);
}

}  // namespace
}  // namespace korvo::gui
