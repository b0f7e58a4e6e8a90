#include "korvo/gui/text_input/text_render.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo::gui::text_input {
namespace {

ShapeFont test_font() {
  ShapeFont f;
  f.family = "DejaVu Sans";
  f.size = 14;
  f.line_height = 14 * 1.45f;
  return f;
}

style::Theme text_theme() {
  style::Theme t = style::default_theme();
  t.fg = style::rgb(0x0000ff);
  t.muted = style::rgb(0x00ff00);
  t.selection_fg = style::rgb(0xffffff);
  t.selection_bg = style::rgb(0xff0000);
  t.accent = style::rgb(0xffff00);
  return t;
}

RenderInput input(std::string_view text) {
  RenderInput in;
  in.text = text;
  in.anchor = in.head = text.size();
  in.font = test_font();
  in.theme = text_theme();
  return in;
}

TEST(SplitRows, LinesAndTheirNumbersWithoutWrapping) {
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
  std::size_t at = 0;
  for (const RowRecord& r : rows) {
    EXPECT_EQ(r.start, at);
    EXPECT_FALSE(r.start < word.size() &&
                 (static_cast<unsigned char>(word[r.start]) & 0xC0) == 0x80)
        << "row starts inside a character at " << r.start;
    at = r.end;
  }
  EXPECT_EQ(at, word.size());
}

TEST(SplitRows, CachedBreaksGiveTheSameRows) {
  const ShapeFont f = test_font();
  RowCache cache;
  const std::string text = "alpha beta gamma delta\nepsilon zeta";
  const float width = text_width("alpha beta ", f) + 1;
  auto fresh = split_rows(text, width, f, &cache);
  auto cached = split_rows(text, width, f, &cache);
  EXPECT_EQ(fresh, cached);
  EXPECT_EQ(fresh, split_rows(text, width, f));
}

TEST(SplitToWidth, HalvesUntilEachPartFitsOrIsOneCharacter) {
  const ShapeFont f = test_font();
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
    if (c.shown_len > 0) {
      ASSERT_FALSE(layout.lines[0].shaped->pieces.empty());
      EXPECT_EQ(layout.lines[0].shaped->pieces[0].pen.color(), c.colour.to_qcolor());
    }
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
  EXPECT_EQ(layout.lines[1].line_start, 11u);
  EXPECT_EQ(layout.width, 0);  // recorded afresh by the next layout
}

TEST(RenderText, OneLineFieldScrollsItsCaretIntoView) {
  RenderInput in = input("abcdefghijklmnopqrstuvwxyz");
  LayoutRecord layout;
  render_text(in, layout);
  const float caret_x = layout.lines[0].width;  // the caret is at the end
  const struct {
    float width, scroll;
  } kCases[] = {{caret_x - 10, 11.5f}, {caret_x + 20, 0}, {0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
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

}  // namespace
}  // namespace korvo::gui::text_input
