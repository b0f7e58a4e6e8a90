// Tests of the row display list: runs, colours, selection, cursor, glyph shapes and fills.
#include "korvo/gui/terminal/row_display.h"

#include "korvo/gui/terminal/internal/frame_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvo::gui::terminal {
namespace {

using internal::frame_from_lines;
using korvo_protocol::frame::FrameData;

constexpr float kCw = 8, kCh = 16;

class Row {
 public:
  explicit Row(FrameData f) : frame_(std::move(f)) {
    req.frame = &frame_;
    req.theme = &theme;
    req.segment_count = frame_.width;
    req.cell_width = kCw;
    req.cell_height = kCh;
  }
  RowDisplayList build(std::uint16_t row = 0) {
    req.row = row;
    req.frames = frames;
    return render_terminal_row(req);
  }
  FrameData& frame() { return frame_; }

  ThemeTokens theme = default_theme_tokens();
  std::vector<FrameRect> frames;
  RowRequest req;

 private:
  FrameData frame_;
};

TEST(RenderTerminalRow, PlainAsciiRowIsOneBackgroundAndOneTextRun) {
  Row r(frame_from_lines({std::string(80, 'x')}));
  const RowDisplayList l = r.build();
  EXPECT_EQ(l.width, 640);
  ASSERT_EQ(l.backgrounds.size(), 1u);
  EXPECT_EQ(l.backgrounds[0].rect, (RectF{0, 0, 640, 16}));
  EXPECT_EQ(l.backgrounds[0].color, r.theme.bg);
  ASSERT_EQ(l.texts.size(), 1u);
  EXPECT_EQ(l.texts[0].text, std::string(80, 'x'));
  EXPECT_TRUE(l.texts[0].ascii);
  EXPECT_EQ(l.texts[0].columns, 80);
  EXPECT_EQ(l.texts[0].color, r.theme.fg);
  EXPECT_FALSE(l.cursor);
  EXPECT_FALSE(l.selection);
}

TEST(RenderTerminalRow, RunsSplitOnColourAndAttributes) {
  Row r(frame_from_lines({"aabbcc"}));
  auto& cells = r.frame().cells;
  cells[2].fg = cells[3].fg = 0x01000001;  // ANSI red
  cells[4].mods = kModBold;
  cells[5].mods = kModBold | kModInverse;
  const RowDisplayList l = r.build();
  ASSERT_EQ(l.texts.size(), 4u);
  EXPECT_EQ(l.texts[0].text, "aa");
  EXPECT_EQ(l.texts[1].text, "bb");
  EXPECT_EQ(l.texts[1].color, r.theme.ansi[1]);
  EXPECT_EQ(l.texts[2].mods, kModBold);
  EXPECT_EQ(l.texts[3].mods, kModBold);  // inverse applied to the colours, then cleared
  EXPECT_EQ(l.texts[3].color, r.theme.bg);
  // Backgrounds: default for 0..5, the inverse cell's fg for 5..6 (the last run ends at the
  // frame's width).
  ASSERT_EQ(l.backgrounds.size(), 2u);
  EXPECT_EQ(l.backgrounds[1].rect, (RectF{40, 0, 48, 16}));
  EXPECT_EQ(l.backgrounds[1].color, r.theme.fg);
}

TEST(RenderTerminalRow, WideSymbolsAndEmptyCells) {
  Row r(frame_from_lines({"界a"}, 6));
  const RowDisplayList l = r.build();
  ASSERT_EQ(l.texts.size(), 2u);
  EXPECT_EQ(l.texts[0].text, "界");
  EXPECT_FALSE(l.texts[0].ascii);
  EXPECT_EQ(l.texts[0].column, 0);
  EXPECT_EQ(l.texts[0].columns, 2);
  EXPECT_EQ(l.texts[1].column, 2);
  // Empty symbols merge as spaces; "a" and the blanks share one style.
  EXPECT_EQ(l.texts[1].text, "a   ");
  // The wide glyph's box does not reach into "a" (not blank): right = 2 cells.
  EXPECT_EQ(l.texts[0].right, 16);
}

TEST(RenderTerminalRow, NonAsciiGlyphMayReachIntoAFollowingBlank) {
  Row r(frame_from_lines({"é  "}));
  r.frame().cells[0].fg = 0x01000002;  // its own colour, so the run stands alone
  const RowDisplayList l = r.build();
  ASSERT_GE(l.texts.size(), 1u);
  EXPECT_EQ(l.texts[0].text, "é");
  EXPECT_FALSE(l.texts[0].ascii);
  EXPECT_EQ(l.texts[0].right, 16);  // one column and the blank after it
}

TEST(RenderTerminalRow, CursorBlockAndPhase) {
  Row r(frame_from_lines({"abc"}));
  auto& f = r.frame();
  f.cursor = korvo_protocol::frame::Cursor{1, 0};
  f.cursor_visible = true;
  RowDisplayList l = r.build();
  ASSERT_TRUE(l.cursor);
  EXPECT_EQ(l.cursor->rect, (RectF{8, 0, 16, 16}));
  EXPECT_EQ(l.cursor->color, r.theme.fg);
  EXPECT_NEAR(l.cursor->top_left, 8.0f * 2 / 3, 1e-6);
  ASSERT_EQ(l.texts.size(), 3u);
  EXPECT_EQ(l.texts[1].color, r.theme.bg);  // inverted under the block

  r.req.cursor_phase = 0;
  l = r.build();
  ASSERT_TRUE(l.cursor);
  EXPECT_EQ(l.cursor->color.a, 0);
  ASSERT_EQ(l.texts.size(), 3u);  // still its own run: the cursor cell's background differs
  EXPECT_EQ(l.texts[1].color, r.theme.fg);  // but its text has its normal colour

  // Same colours on both sides: the text takes the accent, on a block of the cell's colour.
  f.cells[1].fg = f.cells[1].bg = 0x02102030;
  r.req.cursor_phase = 1;
  l = r.build();
  EXPECT_EQ(l.cursor->color, (Rgba{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1}));
  EXPECT_EQ(l.texts[1].color, r.theme.accent);

  f.cursor_visible = false;
  EXPECT_FALSE(r.build().cursor);
}

TEST(RenderTerminalRow, SelectionRoundsTheOutlineOfTheStairOnly) {
  Row r(frame_from_lines({"0123456789", "0123456789", "0123456789"}));
  r.req.selection.mode = Selection::kStream;
  r.req.selection.anchor = {7, 2};  // given backwards: ordered before use
  r.req.selection.head = {3, 0};
  const float R = 8.0f * 2 / 3;
  const struct {
    std::uint16_t row;
    RectF rect;
    float tl, tr, br, bl;
  } kCases[] = {
      // Row 0: columns 3..9; the row below covers both bottom corners, so they are joined.
      {0, {24, 0, 80, 16}, R, R, 0, 0},
      // Row 1: the whole line; its top-left is open (row 0 starts at 3), bottom-right open.
      {1, {0, 0, 80, 16}, R, 0, R, 0},
      {2, {0, 0, 64, 16}, 0, 0, R, R},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    const RowDisplayList l = r.build(c.row);
    ASSERT_TRUE(l.selection);
    EXPECT_EQ(l.selection->rect, c.rect);
    EXPECT_EQ(l.selection->color, r.theme.selection_bg);
    EXPECT_FLOAT_EQ(l.selection->top_left, c.tl);
    EXPECT_FLOAT_EQ(l.selection->top_right, c.tr);
    EXPECT_FLOAT_EQ(l.selection->bottom_right, c.br);
    EXPECT_FLOAT_EQ(l.selection->bottom_left, c.bl);
  }
  // Selected text takes the selection colours.
  EXPECT_EQ(r.build(0).texts.back().color, r.theme.selection_fg);

  r.req.selection.anchor = r.req.selection.head = {4, 1};
  const RowDisplayList one = r.build(1);
  ASSERT_TRUE(one.selection);
  EXPECT_EQ(one.selection->rect, (RectF{32, 0, 40, 16}));
  EXPECT_FLOAT_EQ(one.selection->top_left, std::min({R, 4.0f, 8.0f}));
  EXPECT_FALSE(r.build(0).selection);

  r.req.selection.mode = Selection::kNone;
  EXPECT_FALSE(r.build(1).selection);
}

TEST(SelectedColumns, ConfinedModeUsesTheBounds) {
  Selection s;
  s.mode = Selection::kStreamInRect;
  s.bounds = FrameRect{10, 2, 20, 8};
  s.anchor = {12, 3};
  s.head = {15, 5};
  using P = std::pair<std::uint16_t, std::uint16_t>;
  EXPECT_EQ(selected_columns(s, 80, 3), P(12, 20));
  EXPECT_EQ(selected_columns(s, 80, 4), P(10, 20));
  EXPECT_EQ(selected_columns(s, 80, 5), P(10, 15));
  EXPECT_EQ(selected_columns(s, 80, 6), std::nullopt);
  s.anchor = {12, 0};
  EXPECT_EQ(selected_columns(s, 80, 1), std::nullopt);  // outside the bounds' rows
  s.mode = Selection::kStream;
  EXPECT_EQ(selected_columns(s, 80, 1), P(0, 79));
}

TEST(RenderTerminalRow, BlockElementsMergeIntoSeamlessSpans) {
  Row r(frame_from_lines({"██▀▄▌"}));
  r.req.cell_width = 7.5f;  // fractional cells: spans must still meet on whole pixels
  const RowDisplayList l = r.build();
  EXPECT_TRUE(l.texts.empty());
  // ██ is stored as upper and lower halves; ▀ extends the upper span, ▄ starts a lower span
  // after the gap under ▀, and ▌'s lower half extends it while its upper half starts anew.
  std::vector<RectF> rects;
  for (const auto& b : l.blocks) rects.push_back(b.rect);
  EXPECT_EQ(rects,
            (std::vector<RectF>{{0, 0, 23, 8}, {0, 8, 15, 16}, {23, 8, 34, 16}, {30, 0, 34, 8}}));
  Row shade(frame_from_lines({"░"}));
  ASSERT_EQ(shade.build().blocks.size(), 2u);
  EXPECT_EQ(shade.build().blocks[0].color.a, 0.25f);
}

TEST(RenderTerminalRow, BoxDrawingOnAPaneBorderIsLeftToTheChrome) {
  Row r(frame_from_lines({"┌──┐┌──┐", "│ab││cd│", "└──┘└──┘"}));
  r.req.font_size = 13;
  // Outside every frame everything is drawn: per box two corners' down strokes and one
  // horizontal line merged across the cells.
  EXPECT_EQ(r.build(0).box_rects.size(), 6u);
  r.frames = {{0, 0, 3, 2}};
  const RowDisplayList l = r.build(0);
  // Columns 0..3 lie on the first frame's border; the second box is still drawn.
  ASSERT_EQ(l.box_rects.size(), 3u);
  for (const auto& b : l.box_rects) EXPECT_GE(b.rect.left, 32);
  EXPECT_EQ(r.build(1).box_rects.size(), 4u);  // up and down arms of the second box's sides
}

TEST(RenderTerminalRow, DefaultBackgroundInsideTheFramesIsLeftToTheCards) {
  Row r(frame_from_lines({std::string(20, ' ')}));
  r.req.frames_bounds = FrameRect{4, 0, 15, 5};
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed);
    r.req.framed = framed;
    const RowDisplayList l = r.build();
    ASSERT_EQ(l.backgrounds.size(), 2u);
    EXPECT_EQ(l.backgrounds[0].rect, (RectF{0, 0, 32, 16}));
    EXPECT_EQ(l.backgrounds[1].rect, (RectF{128, 0, 160, 16}));
  }
  // A coloured run is drawn across the bounds.
  r.frame().cells[0].bg = 0x01000004;
  r.req.framed = false;
  EXPECT_EQ(r.build().backgrounds[0].rect, (RectF{0, 0, 8, 16}));
}

TEST(RenderTerminalRow, PaddingFillsAndOutOfRangeSegments) {
  Row r(frame_from_lines({"abcd"}));
  r.frame().cells[0].bg = 0x01000001;
  r.req.left_pad = 24;
  r.req.right_pad = 10;
  RowDisplayList l = r.build();
  ASSERT_TRUE(l.left_fill);
  EXPECT_EQ(l.left_fill->rect, (RectF{-24, 0, 0, 16}));
  EXPECT_EQ(l.left_fill->color, r.theme.ansi[1]);
  ASSERT_TRUE(l.right_fill);
  EXPECT_EQ(l.right_fill->rect, (RectF{32, 0, 42, 16}));
  EXPECT_EQ(l.right_fill->color, r.theme.bg);

  // Framed and inside the bounds: 8 px less each side, and default-coloured fills are left out.
  r.req.framed = true;
  r.req.frames_bounds = FrameRect{0, 0, 3, 0};
  l = r.build();
  EXPECT_EQ(l.left_fill->rect, (RectF{-16, 0, 0, 16}));
  EXPECT_FALSE(l.right_fill);

  // A segment past the frame's width draws only its fills; a row past the cells none at all.
  r.req.framed = false;
  r.req.segment_start = 9;
  r.req.segment_count = 3;
  l = r.build();
  EXPECT_EQ(l.width, 0);
  EXPECT_TRUE(l.backgrounds.empty() && l.texts.empty());
  ASSERT_TRUE(l.right_fill);
  EXPECT_EQ(l.right_fill->rect, (RectF{0, 0, 34, 16}));
  r.req.segment_start = 0;
  l = r.build(7);
  EXPECT_TRUE(l.backgrounds.empty() && l.texts.empty());
}

TEST(RunColor, BackgroundsNearTheReferenceArePulledTowardsTheDefault) {
  ThemeTokens theme = default_theme_tokens();
  theme.remap_from = rgb_hex(0x808080);
  const Rgba from = *theme.remap_from;
  const Rgba near = rgb_hex(0x888888);
  const float t = 1 - std::sqrt(3.0f) * (8.0f / 255) / 0.12f;
  const struct {
    const char* what;
    std::uint32_t fg, bg;
    std::uint16_t mods;
    bool cursor;
    Rgba text, background;
  } kCases[] = {
      {"the reference itself", 0, 0x02808080, 0, false, theme.fg, theme.bg},
      {"close to it",
       0,
       0x02888888,
       0,
       false,
       theme.fg,
       {near.r + t * (theme.bg.r - from.r), near.g + t * (theme.bg.g - from.g),
        near.b + t * (theme.bg.b - from.b), 1}},
      {"31/255 away", 0, 0x029F8080, 0, false, theme.fg, rgb_hex(0x9F8080)},
      {"inverse: the remapped background is the text", 0, 0x02808080, 0x40, false, theme.bg,
       theme.fg},
      {"inverse: the foreground keeps its colour", 0x02808080, 0, 0x40, false, theme.bg,
       rgb_hex(0x808080)},
      {"under the cursor", 0, 0x02808080, 0, true, theme.bg, theme.fg},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const korvo_protocol::frame::CellData cell{" ", c.fg, c.bg, c.mods};
    const CellColors got = run_color(cell, theme, c.cursor, false);
    for (auto [a, b] : {std::pair{got.text, c.text}, std::pair{got.background, c.background}}) {
      EXPECT_NEAR(a.r, b.r, 1e-5);
      EXPECT_NEAR(a.g, b.g, 1e-5);
      EXPECT_NEAR(a.b, b.b, 1e-5);
      EXPECT_NEAR(a.a, b.a, 1e-5);
    }
  }
  // The rows paint the same colour.
  Row r(frame_from_lines({"ab"}));
  r.theme = theme;
  r.frame().cells[0].bg = 0x02808080;
  r.frame().cells[1].bg = 0x02808080;
  const RowDisplayList l = r.build();
  ASSERT_EQ(l.backgrounds.size(), 1u);
  EXPECT_EQ(l.backgrounds[0].color, theme.bg);
}

TEST(TextRuns, ExpandMarkerIsBlankedOntoTheRowBelow) {
  FrameData f = frame_from_lines({"......", "..ab⤡.", "..xyz.", "......"});
  for (int c = 2; c < 5; ++c) f.cells[6 + c].bg = 0x01000004;   // row 1: the marker's tab
  for (int c = 2; c < 5; ++c) f.cells[12 + c].bg = 0x01000004;  // row 2 below it
  f.cells[18 + 4].bg = 0x01000002;                              // row 3 at the marker
  const auto cells1 = std::span(f.cells).subspan(6, 6);
  const auto row1 = text_runs(f, 1, 0, cells1);
  ASSERT_TRUE(row1);
  EXPECT_EQ((*row1)[4].symbol, " ");
  EXPECT_EQ((*row1)[2].symbol, "a");
  for (int c = 2; c < 5; ++c) EXPECT_EQ((*row1)[c].bg, 0x01000002u);
  EXPECT_EQ((*row1)[0].bg, 0u);
  const auto row2 = text_runs(f, 2, 0, std::span(f.cells).subspan(12, 6));
  ASSERT_TRUE(row2);
  for (int c = 2; c < 5; ++c) EXPECT_EQ((*row2)[c].symbol, " ");
  EXPECT_EQ((*row2)[1].symbol, ".");
  // Other rows, a segment without the marker, or a screen without row 3: untouched.
  EXPECT_FALSE(text_runs(f, 0, 0, std::span(f.cells).subspan(0, 6)));
  EXPECT_FALSE(text_runs(f, 1, 5, std::span(f.cells).subspan(11, 1)));
  f.cells.resize(18);
  EXPECT_FALSE(text_runs(f, 1, 0, std::span(f.cells).subspan(6, 6)));
}

}  // namespace
}  // namespace korvo::gui::terminal
