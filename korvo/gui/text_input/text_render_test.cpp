/*
 * Checks the text field's row splitting, run colouring and render pass against a real font. Most
 * widths are measured with text_width rather than written as pixels, so the expected breaks do not
 * hang on exact glyph sizes. The split and run functions are called directly first; then
 * render_text is run repeatedly on one LayoutRecord, because each pass reads what the last one
 * left there: width, scroll, rows and the row cache. A pass sets the recorded width back to 0, so
 * a test that wants wrapping or scrolling has to put a width in before the next pass. Field does
 * that for the tests that edit a SharedText between renders.
 */
#include "korvo/gui/text_input/text_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

// The line height comes to 14 × 1.45 = 20.3, the unit behind the heights and view positions below.
ShapeFont test_font() {
  ShapeFont f;
  f.family = "DejaVu Sans";
  f.size = 14;
  f.line_height = 14 * 1.45f;
  return f;
}

// The colours differ from one another, so a colour found in a pen or a snapshot tells which theme
// entry it was taken from.
style::Theme text_theme() {
  style::Theme t = style::default_theme();
  t.fg = style::rgb(0x0000ff);
  t.muted = style::rgb(0x00ff00);
  t.selection_fg = style::rgb(0xffffff);
  t.selection_bg = style::rgb(0xff0000);
  t.accent = style::rgb(0xffff00);
  return t;
}

// The caret starts at the end of the text with nothing selected. The revision stays 0, so no pass
// on this input is skipped unless the test sets one. The text is only viewed, so the caller's
// string has to outlive the input.
RenderInput input(std::string_view text) {
  RenderInput in;
  in.text = text;
  in.anchor = in.head = text.size();
  in.font = test_font();
  in.theme = text_theme();
  return in;
}

TEST(SplitRows, LinesAndTheirNumbersWithoutWrapping) {
  // The newline byte belongs to no row: "ab" ends at 2 and the next row starts at 3. The final
  // newline at 6 gives the empty row {7, 7}.
  auto rows = split_rows("ab\n\ncd\n", std::nullopt, test_font());
  const std::vector<RowRecord> want{
      {0, 2, 1, true}, {3, 3, 2, true}, {4, 6, 3, true}, {7, 7, 4, true}};
  EXPECT_EQ(rows, want);
  EXPECT_EQ(split_rows("", std::nullopt, test_font()), (std::vector<RowRecord>{{0, 0, 1, true}}));
}

TEST(SplitRows, WrapsAfterSpacesKeepingTheSpaceOnTheRow) {
  const ShapeFont f = test_font();
  const float word = text_width("word ", f);
  // Room for two pieces but not three.
  auto rows = split_rows("word word word", word * 2 + 1, f);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (RowRecord{0, 10, 1, true}));
  EXPECT_EQ(rows[1], (RowRecord{10, 14, 1, false}));
}

TEST(SplitRows, TwoSpacesMakeAPieceOfOneSpace) {
  const ShapeFont f = test_font();
  const float ab = text_width("ab ", f);
  // "ab " then " " then "cd": the lone space fits after "ab ", "cd" goes on.
  auto rows = split_rows("ab  cd", ab + text_width(" ", f) + 0.5f, f);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].end, 4u);
  EXPECT_EQ(rows[1].start, 4u);
}

TEST(SplitRows, AnOverWideWordIsHalvedOnCharacterBoundaries) {
  const ShapeFont f = test_font();
  const std::string word = "ééééééééxx";  // eight two-byte letters, then two one-byte ones
  auto rows = split_rows(word, text_width("éé", f) + 0.5f, f);
  ASSERT_GT(rows.size(), 1u);
  // Each row must start where the previous one ended, and the last must end at the text's end, so
  // no byte is lost or shown twice.
  std::size_t at = 0;
  for (const RowRecord& r : rows) {
    EXPECT_EQ(r.start, at);
    // In UTF-8 a byte whose top two bits are 10 continues a character. "é" is C3 A9, and A9 masked
    // with C0 gives 80, so a row starting at that byte would cut the letter in two.
    EXPECT_FALSE(r.start < word.size() &&
                 (static_cast<unsigned char>(word[r.start]) & 0xC0) == 0x80)
        << "row starts inside a character at " << r.start;
    at = r.end;
  }
  EXPECT_EQ(at, word.size());
}

// The shortcut that spares a line its wrapping must never say a line fits when it does not:
// kerned pairs, wide letters and text it cannot judge.
TEST(TextMeasure, SurelyFitsNeverClaimsAFitThatIsNotThere) {
  const ShapeFont f = test_font();
  const TextMeasure m(f);
  for (std::string_view s : {"AVAVAVAVAV", "To Ta Te Wa We Yo", "LTLTLT", "WWWWWW mmmm", "ff fi fl",
                             "a\tb", "caf\xc3\xa9 au lait", "i"}) {
    SCOPED_TRACE(s);
    const float w = m.width(s);
    // The limit is just below the measured width, so a yes here would be wrong. A no is allowed at
    // any width, as it only sends the line to be measured.
    EXPECT_FALSE(m.surely_fits(s, w - 0.01f));
  }
  // Guards the other side: a shortcut that answered no to everything would pass the loop above.
  EXPECT_TRUE(m.surely_fits("line 12: the quick brown fox", 1000));
  EXPECT_FALSE(m.surely_fits("caf\xc3\xa9", 1000));  // not ASCII: measured instead
}

TEST(SplitRows, CachedBreaksGiveTheSameRows) {
  const ShapeFont f = test_font();
  RowCache cache;
  const std::string text = "alpha beta gamma delta\nepsilon zeta";
  const float width = text_width("alpha beta ", f) + 1;
  // This call starts with an empty cache and the next one finds what it left. The last comparison
  // goes without a cache, so a wrong break kept in the cache cannot agree with itself unnoticed.
  auto fresh = split_rows(text, width, f, &cache);
  auto cached = split_rows(text, width, f, &cache);
  EXPECT_EQ(fresh, cached);
  EXPECT_EQ(fresh, split_rows(text, width, f));
}

TEST(SplitToWidth, HalvesUntilEachPartFitsOrIsOneCharacter) {
  const ShapeFont f = test_font();
  // The results are positions in the whole text, not in the piece: with offset 10 the halves of
  // "abab" are 10 to 12 and 12 to 14.
  auto parts = split_to_width("abab", 10, text_width("ab", f) + 0.5f, f);
  EXPECT_EQ(parts, (std::vector<ByteRange>{{10, 12}, {12, 14}}));
  // Nothing fits: single characters, each whole.
  auto singles = split_to_width("a😀", 0, 0.5f, f);
  EXPECT_EQ(singles, (std::vector<ByteRange>{{0, 1}, {1, 5}}));
}

TEST(SplitToWidth, TwoCharactersWithALongFirstDoNotRecurseForever) {
  // Halving "😀a" (5 bytes) lands inside the emoji, and moving back to a boundary reaches the
  // piece's start; the cut then falls after the first character.
  auto parts = split_to_width("😀a", 0, 0.5f, test_font());
  EXPECT_EQ(parts, (std::vector<ByteRange>{{0, 4}, {4, 5}}));
}

TEST(RowRuns, SelectionSplitsASpanAndKeepsItsFace) {
  const korvo_ui::Hsla base = korvo_ui::black(), sel = korvo_ui::white();
  const korvo_ui::Hsla kw = korvo_ui::hsla(0.5f, 1, 0.5f, 1);
  const StyledSpan spans[] = {{2, 8, kw, true, false}};
  // The selection runs past the row and is clipped at 10. The cuts at 2, 5 and 8 give runs of 2,
  // 3, 3 and 2 bytes, which add up to the row's length. Bytes 5 to 8 take the selection's colour
  // but stay bold.
  auto runs = row_runs(0, 10, ByteRange{5, 20}, spans, base, sel);
  const std::vector<text_input::Run> want{
      {base, 2, false, false}, {kw, 3, true, false}, {sel, 3, true, false}, {sel, 2, false, false}};
  EXPECT_EQ(runs, want);
  EXPECT_EQ(row_runs(4, 4, {}, {}, base, sel),
            (std::vector<text_input::Run>{{base, 0, false, false}}));
  // Alike neighbours merge: no span and no selection is one run.
  EXPECT_EQ(row_runs(3, 9, {}, spans, base, sel).size(), 2u);
}

TEST(RenderText, WhatIsShownAndInWhichColour) {
  const auto fg = style::to_hsla(text_theme().fg), muted = style::to_hsla(text_theme().muted);
  const struct {
    const char* name;
    std::string text;
    bool focused, masked;
    // Counted in bytes of what is shown, so "héllo" has 6.
    std::size_t shown_len;
    korvo_ui::Hsla colour;
  } kCases[] = {
      {"placeholder when empty and unfocused", "", false, false, 5, muted},
      {"nothing when empty and focused", "", true, false, 0, fg},
      {"the text", "héllo", false, false, 6, fg},
      // One "*" per byte: five letters of which one takes two bytes show six.
      {"masked", "héllo", true, true, 6, fg},
      {"masked two-byte character", "é", false, true, 2, fg},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RenderInput in = input(c.text);
    in.placeholder = "Hello";
    in.focused = c.focused;
    in.masked = c.masked;
    LayoutRecord layout;
    render_text(in, layout);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].len, c.shown_len);
    ASSERT_TRUE(layout.lines[0].shaped);
    // The first piece is read only where something is shown; an empty row need not have one.
    if (c.shown_len > 0) {
      ASSERT_FALSE(layout.lines[0].shaped->pieces.empty());
      EXPECT_EQ(layout.lines[0].shaped->pieces[0].pen.color(), c.colour.to_qcolor());
    }
    // Each "*" is one byte and one glyph, so the counts agree. Unmasked text gives no such rule,
    // as a letter may take several bytes.
    if (c.masked) {
      EXPECT_EQ(layout.lines[0].glyphs.size(), c.shown_len);
    }
  }
}

TEST(RenderText, AnEmptyFieldIsOneLineTall) {
  LayoutRecord layout;
  auto snap = render_text(input(""), layout);
  EXPECT_FLOAT_EQ(snap.height, test_font().line_height);
  EXPECT_FLOAT_EQ(layout.height, test_font().line_height);
}

TEST(RenderText, MultiLineWrapsOnlyOnceLaidOut) {
  RenderInput in = input("alpha beta gamma\nd");
  in.multi_line = true;
  LayoutRecord layout;
  render_text(in, layout);
  EXPECT_EQ(layout.lines.size(), 2u);                     // not laid out yet: one row per line
  layout.width = text_width("alpha beta ", in.font) + 1;  // what the layout records
  render_text(in, layout);
  ASSERT_EQ(layout.lines.size(), 3u);
  // "alpha beta " is 11 bytes, so the wrapped row starts at 11.
  EXPECT_EQ(layout.lines[1].line_start, 11u);
  EXPECT_EQ(layout.width, 0);  // recorded afresh by the next layout
}

TEST(RenderText, OneLineFieldScrollsItsCaretIntoView) {
  RenderInput in = input("abcdefghijklmnopqrstuvwxyz");
  LayoutRecord layout;
  render_text(in, layout);
  const float caret_x = layout.lines[0].width;  // the caret is at the end
  // The scroll is the caret's x plus the 1.5 margin, less the width: 10 too narrow gives 11.5. The
  // wider second case has to bring that stored scroll back to 0, and width 0 means not laid out
  // yet, so nothing scrolls.
  const struct {
    float width, scroll;
  } kCases[] = {{caret_x - 10, 11.5f}, {caret_x + 20, 0}, {0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    // Set for every case, since the pass before cleared it.
    layout.width = c.width;
    auto snap = render_text(in, layout);
    EXPECT_NEAR(snap.scroll_x, c.scroll, 0.01);
    EXPECT_NEAR(layout.scroll_x, c.scroll, 0.01);
  }
}

TEST(RenderText, CurrentLineBandCoversTheCaretLinesRows) {
  RenderInput in = input("one\ntwo two two\nthree");
  in.multi_line = true;
  in.current_line = true;
  in.anchor = in.head = 6;  // in "two two two"
  LayoutRecord layout;
  render_text(in, layout);
  // At this width the second line breaks into "two two " and "two", rows 1 and 2 of four. The
  // caret is on row 1 only, yet the band takes both, as it follows the logical line.
  layout.width = text_width("two two ", in.font) + 1;
  auto snap = render_text(in, layout);
  ASSERT_EQ(layout.lines.size(), 4u);
  ASSERT_TRUE(snap.current_line);
  EXPECT_EQ(*snap.current_line, (std::pair<std::size_t, std::size_t>{1, 3}));
  in.current_line = false;
  EXPECT_FALSE(render_text(in, layout).current_line);
}

TEST(RenderText, UnchangedRowsAreNotShapedAgain) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\n";
  RenderInput in = input(text);
  in.multi_line = true;
  LayoutRecord layout;
  render_text(in, layout);
  const auto cold = layout.row_cache->shape_count();
  // Fifty lines plus the empty row after the final newline. No view bottom is given, so every row
  // is shaped.
  EXPECT_EQ(cold, 51u);
  render_text(in, layout);
  EXPECT_EQ(layout.row_cache->shape_count(), cold);
  std::string typed = text;
  typed.insert(7, "x");  // in "line 1"
  in.text = typed;
  render_text(in, layout);
  EXPECT_EQ(layout.row_cache->shape_count(), cold + 1);
  // Selecting within one row reshapes that row only (its colours changed).
  in.anchor = 0;
  in.head = 2;
  render_text(in, layout);
  EXPECT_EQ(layout.row_cache->shape_count(), cold + 2);
}

TEST(RenderText, CaretAndSelectionSnapshot) {
  RenderInput in = input("hello");
  // The anchor lies after the head, as in a selection made backwards. The range comes out in
  // ascending order, while the caret stays at the head.
  in.anchor = 4;
  in.head = 1;
  in.focused = true;
  LayoutRecord layout;
  auto snap = render_text(in, layout);
  EXPECT_EQ(snap.selection, (ByteRange{1, 4}));
  EXPECT_EQ(snap.caret, 1u);
  EXPECT_TRUE(snap.caret_shown);
  in.caret_visible = false;
  EXPECT_FALSE(render_text(in, layout).caret_shown);
  in.caret_visible = true;
  in.focused = false;
  EXPECT_FALSE(render_text(in, layout).caret_shown);
}

// A multi-line field as the window renders it: the input from a SharedText with its revision
// and changes, the width the last prepaint recorded, and a view of the text area.
struct Field {
  SharedText text;
  LayoutRecord layout;
  // Zero stands for no wrapping.
  float width = 0;
  float view_top = 0;
  std::optional<float> view_bottom;

  explicit Field(std::string_view initial, float wrap_width = 0)
      : text(initial), width(wrap_width) {}
  TextPaintSnapshot render() {
    RenderInput in = input(text.text());
    in.multi_line = true;
    in.anchor = text.anchor();
    in.head = text.head();
    in.revision = text.revision();
    // Asked before the pass, while the record still names the revision its rows were split from.
    in.changes = text.changes_since(layout.revision);
    in.view_top = view_top;
    in.view_bottom = view_bottom;
    auto snap = render_text(in, layout);
    // The pass has just cleared the width, so it is put back for the next one. The very first
    // render therefore runs unwrapped, and tests that need wrapped rows render twice.
    if (width > 0) layout.width = width;  // as the prepaint records it
    return snap;
  }
  // Going through SharedText moves the revision and records the change, which is what the next
  // render splits by.
  void replace(std::size_t start, std::size_t end, std::string_view with) {
    text.replace_range(start, end, with, true, Instant{});
  }
};

// Every line ends in a newline, so the text has count + 1 rows when nothing wraps, the last one
// empty.
std::string numbered_lines(int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += "line " + std::to_string(i) + " of the text\n";
  return t;
}

// Edits split again only the lines they touch; what comes out must be what splitting the whole
// text gives, wrapped lines, joined and split lines and edits at either end included.
TEST(RenderTextRows, EditedRowsMatchAFreshSplit) {
  const ShapeFont f = test_font();
  const float width = text_width("alpha beta gamma ", f) + 1;
  Field field("alpha beta gamma delta\nshort\n\nlast line here", width);
  field.render();
  field.render();  // now wrapped at the width
  // The edits run in order on one field and build on each other: the join at 8 removes the newline
  // the split put there, and undo and redo act on the append. Moving a case changes what the later
  // ones test.
  const struct {
    const char* name;
    std::function<void(Field&)> edit;
  } kEdits[] = {
      {"type inside a wrapped line", [](Field& x) { x.replace(3, 3, "z"); }},
      {"split a line", [](Field& x) { x.replace(8, 8, "\n"); }},
      {"join two lines", [](Field& x) { x.replace(8, 9, ""); }},
      {"paste lines", [](Field& x) { x.replace(24, 24, "one\ntwo two two two two\nthree"); }},
      {"delete across lines", [](Field& x) { x.replace(5, 40, ""); }},
      {"edit the first byte", [](Field& x) { x.replace(0, 1, "Q"); }},
      {"append at the end",
       [](Field& x) {
         x.replace(x.text.text().size(), x.text.text().size(), " and more words to wrap\n");
       }},
      {"undo", [](Field& x) { x.text.undo(); }},
      {"redo", [](Field& x) { x.text.redo(); }},
      {"several edits in one frame",
       [](Field& x) {
         // No render happens between these three, so the next pass gets several changes at once.
         // The second edit deletes the newline the first inserted, and the third takes its
         // position from the text as it then is.
         x.replace(2, 2, "\n");
         x.replace(0, 4, "");
         x.replace(x.text.text().size() / 2, x.text.text().size() / 2, "mid mid mid mid\n");
       }},
      {"empty the text", [](Field& x) { x.replace(0, x.text.text().size(), ""); }},
      {"refill it", [](Field& x) { x.text.reset_to("a\nb b b b b b b b b b\n", true); }},
  };
  for (const auto& e : kEdits) {
    SCOPED_TRACE(e.name);
    e.edit(field);
    field.render();
    // Split from the whole text without a cache, so it owes nothing to the rows carried over from
    // earlier passes.
    const auto fresh = split_rows(field.text.text(), width, f);
    ASSERT_EQ(field.layout.lines.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      SCOPED_TRACE(i);
      const LayoutLine& l = field.layout.lines[i];
      EXPECT_EQ(l.line_start, fresh[i].start);
      EXPECT_EQ(l.line_start + l.len, fresh[i].end);
      EXPECT_EQ(l.first_of_line, fresh[i].first_of_line);
    }
  }
}

TEST(RenderTextRows, AnEditInLine10000ShapesOnlyThatLine) {
  Field field(numbered_lines(20000), 800);
  field.view_bottom = 300;
  field.render();
  field.render();
  const RowCache& cache = *field.layout.row_cache;
  const auto shaped_before = cache.shape_count();
  std::vector<const ShapedRow*> near_view;
  // The view holds about 15 rows and as many again are shaped below it, so 40 rows also take in
  // some without glyphs, whose null pointers must stay null.
  for (std::size_t i = 0; i < 40; ++i) near_view.push_back(field.layout.lines[i].shaped.get());

  const std::size_t at = field.layout.lines[10000].line_start + 4;
  field.replace(at, at, "x");
  field.render();
  // The caret moved here from the last row and the rows below shifted by a byte, yet one row is
  // shaped.
  EXPECT_EQ(cache.shape_count(), shaped_before + 1);
  for (std::size_t i = 0; i < near_view.size(); ++i) {
    EXPECT_EQ(field.layout.lines[i].shaped.get(), near_view[i]) << "row " << i;
  }
  EXPECT_NE(field.layout.lines[10000].shaped, nullptr);  // the caret's row
  EXPECT_EQ(field.layout.lines[9999].shaped, nullptr);
  EXPECT_EQ(field.layout.lines[20000].shaped, nullptr);  // the caret's row before the edit
}

TEST(RenderTextRows, OnlyRowsNearTheViewHoldGlyphs) {
  Field field(numbered_lines(2000));
  // Puts the caret on row 0, whose glyphs are kept wherever the view goes; the last checks rely on
  // it.
  field.text.set_selection(0, 0);
  const float lh = test_font().line_height;
  field.view_bottom = 10 * lh;  // ten rows (give or take a rounding), and as many after them
  field.render();
  const auto shaped = [&](std::size_t i) { return field.layout.lines[i].shaped != nullptr; };
  EXPECT_TRUE(shaped(0));
  EXPECT_TRUE(shaped(19));
  // Row 25 rather than 20 is checked, to stay clear of rounding at the edge.
  EXPECT_FALSE(shaped(25));
  EXPECT_TRUE(field.layout.lines[25].glyphs.empty());

  // The text and its revision stay as they were, so the move of the view alone must bring the new
  // glyphs. Ten rows in view and ten on either side make rows 990 to 1019.
  field.view_top = 1000 * lh;
  field.view_bottom = 1010 * lh;
  field.render();
  EXPECT_FALSE(shaped(985));
  EXPECT_TRUE(shaped(990));
  EXPECT_TRUE(shaped(1019));
  EXPECT_FALSE(shaped(1025));
  EXPECT_TRUE(shaped(0));  // the caret's row
  // It had glyphs in the first pass and gave them up when the view left.
  EXPECT_FALSE(shaped(1));
  // Positions on shaped rows come from their glyphs.
  const LayoutLine& row = field.layout.lines[1000];
  EXPECT_GT(x_at_index(row, 3), 0);
}

// A pass with an unchanged revision may be skipped, but never when something else it reads
// changed.
TEST(RenderTextSkip, EveryOtherInputStillReachesTheSnapshot) {
  const std::string text = "one\ntwo";
  RenderInput base = input(text);
  base.multi_line = true;
  base.focused = true;
  base.revision = take_revision();
  // An empty list says that nothing changed, unlike no list, which says the changes are unknown.
  // With the known revision it lets a repeated pass be skipped.
  base.changes = std::span<const TextChange>{};
  const ByteRange mark{0, 2};
  const struct {
    const char* name;
    std::function<void(RenderInput&)> change;
    std::function<bool(const TextPaintSnapshot&)> seen;
  } kCases[] = {
      {"blink", [](RenderInput& in) { in.caret_visible = false; },
       [](const TextPaintSnapshot& s) { return !s.caret_shown; }},
      {"blur", [](RenderInput& in) { in.focused = false; },
       [](const TextPaintSnapshot& s) { return !s.caret_shown; }},
      {"selection", [](RenderInput& in) { in.anchor = 1; },
       [](const TextPaintSnapshot& s) {
         return s.selection == ByteRange{1, 7};
       }},
      {"theme", [](RenderInput& in) { in.theme.accent = style::rgb(0x123456); },
       [](const TextPaintSnapshot& s) {
         return s.caret_color == style::to_hsla(style::rgb(0x123456));
       }},
      {"find marks",
       [&mark](RenderInput& in) {
         // The span points at the mark outside the table, which has to live until the last render.
         in.find_marks = {&mark, 1};
       },
       [](const TextPaintSnapshot& s) { return s.highlights.size() == 1; }},
      {"composition",
       [](RenderInput& in) {
         in.composition = ByteRange{4, 6};
       },
       [](const TextPaintSnapshot& s) {
         return s.marked == ByteRange{4, 6};
       }},
      {"current line", [](RenderInput& in) { in.current_line = true; },
       [](const TextPaintSnapshot& s) { return s.current_line.has_value(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new record per case, so that one case's change cannot show up in the next.
    LayoutRecord layout;
    render_text(base, layout);
    // Repeats the same input, the pass that may be skipped, and makes sure the effect is not there
    // before the change is made.
    ASSERT_FALSE(c.seen(render_text(base, layout)));
    // The copy keeps the revision and the empty change list, so the changed field alone has to
    // stop the skip.
    RenderInput changed = base;
    c.change(changed);
    EXPECT_TRUE(c.seen(render_text(changed, layout)));
  }
}

}  // namespace
}  // namespace korvo::gui::text_input
