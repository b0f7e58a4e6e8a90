/*
 * Draws text fields in headless windows and checks the pixels, the selection offsets and the
 * layout record that drawing leaves behind. Scene holds one field under a plain white root and
 * draws once in its constructor, so its tests start with a laid-out field. Tests that need an
 * unpainted field, a form row or a scrolling host build their own window. Changes made straight on
 * the field or its shared text show only after another draw or image, and some checks need the
 * second frame because the first one records the geometry.
 */
#include "korvo/gui/text_input/field_render.h"

#include "korvo/gui/text_input/form_field.h"
#include "korvo_ui/harness.h"

#include <gtest/gtest.h>
#include <QtGui/QFontMetricsF>

#include <string>

namespace korvo::gui::text_input {
namespace {

using korvo_ui::Entity;

// kRed must equal selection_bg in field_theme, as the selection tests look for that exact colour.
constexpr QRgb kRed = 0xffff0000, kWhite = 0xffffffff;

// Text is blue, the placeholder green and the selection red, so a pixel's colour tells which of
// them painted it.
style::Theme field_theme() {
  style::Theme t = style::default_theme();
  t.fg = style::rgb(0x0000ff);
  t.muted = style::rgb(0x00c000);
  t.selection_bg = style::rgb(0xff0000);
  t.selection_fg = style::rgb(0x000000);
  t.accent = style::rgb(0x000000);
  return t;
}

// Keep `t` ahead of `field`: members are initialised in this order and the field is created from
// the window's app. The render callback captures `this`, so a Scene has to stay where it was
// built.
struct Scene {
  explicit Scene(std::string_view text, bool multi_line = true, float width = 300)
      : t(QSizeF(width, 200)),
        field(Entity<TextInput>::create(t.app(), text, std::string("Search"),
                                        FieldFont{"DejaVu Sans", {}, {}, 400, false}, multi_line,
                                        korvo_ui::TextStyle{}, 13.0f)) {
    field->theme = field_theme();
    t.set_root_render([this](korvo_ui::Window& w) {
      return korvo_ui::div()
          .size_full()
          .flex()
          .flex_col()
          .bg(korvo_ui::white())
          .child(korvo_ui::div().id("korvo-field").w_full().child(render_text_input(field, w)));
    });
    // The theme and root are set before this first draw, which fills the layout that the tests
    // read.
    t.draw();
  }
  void select(std::size_t anchor, std::size_t head) {
    field->shared_text->set_selection(anchor, head);
  }
  QImage image() { return t.render_image(1.0, Qt::white); }
  float lh() const { return field->line_height; }

  korvo_ui::TestWindow t;
  Entity<TextInput> field;
};

// How many separate stretches of `colour` the pixel row at `y` holds.
int runs_of(const QImage& im, int y, QRgb colour) {
  // Counts the changes into the colour: red, red, white, red gives 2. The match is exact, so a
  // blended pixel ends a stretch.
  int runs = 0;
  bool in = false;
  for (int x = 0; x < im.width(); ++x) {
    bool hit = im.pixel(x, y) == colour;
    if (hit && !in) ++runs;
    in = hit;
  }
  return runs;
}

TEST(FieldImage, ThreeLineSelectionFillsThreeRectanglesTheMiddleOneWholeLine) {
  Scene s("      \n      \n      ");  // spaces: the selection's colour is all that shows
  // The lines start at 0, 7 and 14, so this runs from three spaces into the first line to three
  // spaces into the last.
  s.select(3, 17);
  QImage im = s.image();
  const float lh = s.lh();
  // All three lines hold six spaces, so this width serves for the right-edge check on the last
  // line as well.
  const int w = static_cast<int>(s.field->layout->lines[1].width);
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(runs_of(im, static_cast<int>(lh * (line + 0.5f)), kRed), 1);
  }
  const int y1 = static_cast<int>(lh * 1.5f);
  EXPECT_EQ(im.pixel(1, y1), kRed);
  EXPECT_EQ(im.pixel(w - 2, y1), kRed);
  EXPECT_NE(im.pixel(1, static_cast<int>(lh * 0.5f)), kRed);      // the first starts mid-line
  EXPECT_NE(im.pixel(w - 2, static_cast<int>(lh * 2.5f)), kRed);  // the last ends mid-line
}

TEST(FieldImage, SelectionEndingAtALineStartPaintsNothingOnThatLine) {
  Scene s("      \n      \n      ");
  // Offset 7 is the start of the second line, just past the break at 6: the break is selected, but
  // no character of that line.
  s.select(0, 7);
  QImage im = s.image();
  EXPECT_EQ(runs_of(im, static_cast<int>(s.lh() * 0.5f), kRed), 1);
  EXPECT_EQ(runs_of(im, static_cast<int>(s.lh() * 1.5f), kRed), 0);
}

TEST(FieldImage, EmptyUnfocusedFieldShowsItsPlaceholderInMuted) {
  Scene s("");
  QImage im = s.image();
  int muted = 0, fg = 0;
  for (int y = 0; y < static_cast<int>(s.lh()); ++y) {
    for (int x = 0; x < 100; ++x) {
      QColor c = im.pixelColor(x, y);
      if (c.rgb() == kWhite) continue;
      // Anti-aliased edges blend with white; the hue tells green from blue.
      if (c.green() < 255 && c.red() < 200 && c.blue() > 200) ++fg;
      // Half-covered green over white is about (127, 223, 127): green leads blue by far more than
      // 40, and blue is too low for the text check. Half-covered blue, (127, 127, 255), does the
      // opposite.
      if (c.green() > c.blue() + 40) ++muted;
    }
  }
  EXPECT_GT(muted, 20);
  EXPECT_EQ(fg, 0);
  // Focused, the placeholder goes.
  s.field->focus.focus(s.t.window());
  s.t.draw();
  QImage focused = s.image();
  int marks = 0;
  // The scan starts at 4 to pass over the caret at the left edge of the empty line.
  for (int y = 0; y < static_cast<int>(s.lh()); ++y)
    for (int x = 4; x < 100; ++x) marks += focused.pixel(x, y) != kWhite;
  EXPECT_EQ(marks, 0);
}

TEST(FieldPointer, PressesPlaceTheCaretAtGlyphBoundaries) {
  // The first line covers 0 to 3 with its break at 3; the second starts at 4 and ends at 6.
  Scene s("WiW\nab");
  auto& st = *s.field->shared_text;
  QFontMetricsF fm(QFont("DejaVu Sans"));
  QFont f("DejaVu Sans");
  // The family and pixel size must match the Scene's field, or the x positions below would fall on
  // other glyphs.
  f.setPixelSize(13);
  f.setHintingPreference(QFont::PreferNoHinting);
  fm = QFontMetricsF(f);
  // These are right edges measured from the line's start, so the "i" lies between w and wi.
  const double w = fm.horizontalAdvance("W"), wi = fm.horizontalAdvance("Wi");
  const double all = fm.horizontalAdvance("WiW");
  const double y0 = s.lh() * 0.5, y1 = s.lh() * 1.5;
  // A press at 0.3 of a glyph goes to its left boundary and one at 0.7 to its right: 0.7 across
  // the "i" gives 2. At x = 200, far past "ab", the caret goes to the end of that line.
  const struct {
    double x, y;
    std::size_t want;
  } kCases[] = {
      {w * 0.3, y0, 0},
      {w * 0.7, y0, 1},
      {w + (wi - w) * 0.7, y0, 2},
      {wi + (all - wi) * 0.3, y0, 2},
      {wi + (all - wi) * 0.7, y0, 3},  // right half of the line's last glyph: its end
      {200, y1, 6},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    s.t.click_at(QPointF(c.x, c.y));
    EXPECT_EQ(st.head(), c.want);
    EXPECT_EQ(st.anchor(), c.want);
  }
  EXPECT_TRUE(s.field->focus.is_focused(s.t.window()));
  // Below the last line (as a drag past the field's bottom reports it): on the last line.
  s.field.update(
      [](TextInput& f, korvo_ui::Context& cx) { place_caret(f, QPointF(1, 150), false, cx); });
  // x = 1 is the left edge, so the answer is the start of the last line, and not the end of the
  // text at 6.
  EXPECT_EQ(st.head(), 4u);
  // Shift extends from the anchor.
  s.t.click_at(QPointF(w * 0.7, y0));
  s.t.click_at(QPointF(200, y1), korvo_ui::MouseButton::Left,
               korvo_ui::Modifiers{false, false, true, false});
  // The plain click right of the first W's middle set the anchor at 1; the Shift click moved only
  // the head.
  EXPECT_EQ(st.anchor(), 1u);
  EXPECT_EQ(st.head(), 6u);
}

TEST(FieldPointer, NoGeometryBeforeTheFirstPaint) {
  korvo_ui::TestWindow t(QSizeF(100, 100));
  auto field = Entity<TextInput>::create(t.app(), "abc", std::string(), FieldFont{}, false,
                                         korvo_ui::TextStyle{}, 13.0f);
  // The field has a layout record from its creation, but no draw has filled it, so both lookups
  // come back empty.
  EXPECT_FALSE(caret_y(*field->layout, 0));
  EXPECT_FALSE(field->caret_rect({0, 0}, QRectF(0, 0, 50, 20)));
  field.update(
      [](TextInput& f, korvo_ui::Context& cx) { place_caret(f, QPointF(1, 1), false, cx); });
  // A new field has its caret at the end of the text, here 3. A press at the left edge would have
  // moved it to 0 had there been geometry.
  EXPECT_EQ(field->shared_text->head(), 3u);
}

TEST(FieldRender, OneLineFieldScrollsOnceItsWidthIsKnown) {
  Scene s("abcdefghijklmnopqrstuvwxyz", /*multi_line=*/false, 100);
  s.field->focus.focus(s.t.window());
  s.t.draw();  // the first frame recorded the width; this one scrolls
  const auto& layout = *s.field->layout;
  const float caret_x = layout.lines[0].width;
  // The caret stands at the end of the text, and the scroll leaves it 1.5 pixels short of the
  // right edge: caret_x - scroll_x is 98.5 in a field 100 wide.
  EXPECT_NEAR(layout.scroll_x, caret_x + 1.5f - 100, 0.01);
  EXPECT_EQ(layout.text_bounds->width(), 100);
}

TEST(FieldRender, FocusingShowsTheCaretAtOnce) {
  Scene s("abc");
  // Starts from the hidden half of a blink, so only gaining focus during the draw can turn the
  // caret on.
  s.field->caret_visible = false;
  s.field->focus.focus(s.t.window());
  s.t.draw();
  EXPECT_TRUE(s.field->caret_visible);
}

TEST(FormField, BaseSizeNineGivesEightNotSeven) {
  korvo_ui::TestWindow t(QSizeF(300, 100));
  auto field = Entity<TextInput>::create(t.app(), "abc", std::string(), FieldFont{}, false,
                                         korvo_ui::TextStyle{}, 13.0f);
  // The size is two below the base but not under 8: 13 gives 11 and 20 gives 18, while 9 would
  // give 7 and 8 would give 6, so both are raised to 8.
  const struct { float base, size; } kCases[] = {{9, 8}, {8, 8}, {13, 11}, {20, 18}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.base);
    // The callback refers to `c`, so it is set anew in each round and drawn before the round ends.
    t.set_root_render([&](korvo_ui::Window& w) {
      return render_field(field, w, "korvo-machine-field-host", true, field_theme(),
                          korvo_ui::TextStyle{}, style::Font{"DejaVu Sans"}, c.base);
    });
    t.draw();
    EXPECT_EQ(field->font_size, c.size);
    // The line height must follow the reduced size, not the base: a base of 13 gives 11 * 1.45 =
    // 15.95.
    EXPECT_FLOAT_EQ(field->line_height, c.size * 1.45f);
    EXPECT_TRUE(t.bounds("korvo-machine-field-host"));
  }
}

TEST(FormField, LabelIsForegroundAtItsSize) {
  korvo_ui::TestWindow t(QSizeF(300, 100));
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().child(render_label("Paired", field_theme(), 12).id("korvo-label"));
  });
  t.draw();
  EXPECT_EQ(t.text("korvo-label"), "Paired");
  const auto* st = t.window().painted_style_of("korvo-label");
  ASSERT_TRUE(st);
  EXPECT_EQ(st->text.color, style::to_hsla(field_theme().fg));
  EXPECT_EQ(st->text.font_size, korvo_ui::px(12));
}

// A long field shapes only the rows near what is on screen. A scroll by more than a screen
// between two frames shows rows the render had not shaped: the frame still draws them, and
// asks for no other.
TEST(FieldRender, AJumpPastTheShapedRowsIsDrawnInTheSameFrame) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i) + "\n";
  korvo_ui::TestWindow t(QSizeF(200, 100));
  auto field = Entity<TextInput>::create(t.app(), text, std::string(),
                                         FieldFont{"DejaVu Sans", {}, {}, 400, false}, true,
                                         korvo_ui::TextStyle{}, 13.0f);
  field->theme = field_theme();
  // Moves the caret from the end of the text to row 0, which the last check needs.
  field->shared_text->set_selection(0, 0);
  korvo_ui::ScrollHandle scroll;
  t.set_root_render([&](korvo_ui::Window& w) {
    return korvo_ui::div()
        .size_full()
        .bg(korvo_ui::white())
        .overflow_y_scroll()
        .track_scroll(scroll)
        .child(render_text_input(field, w));
  });
  // This frame records where the text stands; the next one can then limit its shaping to what is
  // visible.
  t.render_image(1.0, Qt::white);
  const auto blue_pixels = [](const QImage& im) {
    int n = 0;
    for (int y = 0; y < im.height(); ++y) {
      // Counts pixels with more blue than red, which are the blue text and its soft edges; in
      // white the two are equal.
      for (int x = 0; x < im.width(); ++x) n += qBlue(im.pixel(x, y)) > qRed(im.pixel(x, y));
    }
    return n;
  };

  const int shown = blue_pixels(t.render_image(1.0, Qt::white));
  ASSERT_GT(shown, 0);
  // Brings row 2000 to the top of a window 100 tall, far outside the rows shaped for the start of
  // the text.
  scroll.set_offset(QPointF(0, 2000 * field->line_height));
  const QImage jumped = t.render_image(1.0, Qt::white);
  // Half is enough, because the rows at the two places have different digits and so different
  // amounts of ink.
  EXPECT_GT(blue_pixels(jumped), shown / 2);
  EXPECT_FALSE(t.window().frame_requested());
  EXPECT_NE(field->layout->lines[2000].shaped, nullptr);
  EXPECT_EQ(field->layout->lines[5].shaped, nullptr);  // far from the view now
  EXPECT_NE(field->layout->lines[0].shaped, nullptr);  // the caret's row keeps its glyphs
}

}  // namespace
}  // namespace korvo::gui::text_input
