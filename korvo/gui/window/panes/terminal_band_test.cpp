/*
 * Checks padding bands at three depths: the computed shape, the pixels of the element drawn alone,
 * and the pixels of a whole window. The shape tests paint cell backgrounds into a small frame,
 * point a TerminalBand at it and compare the fills with literal values based on 8 px columns. The
 * pixel tests sample points close to the edges, where a fill that stops short would show. A band
 * only borrows its frame and theme, so both have to stay alive and in place until the shape or
 * image is made.
 */
#include "korvo/gui/window/panes/terminal_band.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>
#include <string>
#include <vector>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo/gui/terminal/row_painter.h"
#include "korvo/gui/window/panes/pane_render.h"
#include "korvo/gui/window/testing/pump_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::FrameData;
using terminal::FrameRect;
using terminal::rgb_hex;
using terminal::Rgba;
using terminal::internal::blank_frame;

constexpr float kCellWidth = 8;
// The modifier bit that makes a cell swap its foreground and background.
constexpr std::uint16_t kInverse = 0x40;

// A top byte of 2 marks a 24-bit colour in a cell's colour word; the palette words used further
// down carry 1 there.
std::uint32_t true_colour(std::uint32_t hex) { return 0x02000000 | hex; }

// Sets backgrounds only, from `from` up to but not including `to`, so paint(f, 3, 9, 10, c)
// changes a single cell.
void paint(FrameData& f, std::uint16_t row, std::uint16_t from, std::uint16_t to,
           std::uint32_t bg) {
  for (std::uint16_t c = from; c < to; ++c) f.cells[std::size_t{row} * f.width + c].bg = bg;
}

// A band over `columns` columns of `row`, `height` px high, without padding or pane gaps.
TerminalBand band_over(const FrameData& f, const terminal::ThemeTokens& theme, std::uint16_t row,
                       std::uint16_t columns, float height) {
  // The band keeps the addresses of both arguments, so repainting the frame later changes the next
  // shape without building a new band, and a temporary must not be passed.
  TerminalBand band;
  band.frame = &f;
  band.theme = &theme;
  band.row = row;
  band.column_count = columns;
  band.cell_width = kCellWidth;
  band.band_height = height;
  return band;
}

// With the remap reference equal to the pane's background, remapping shifts a colour by nothing,
// so the geometry cases can expect their painted colours unchanged.
terminal::ThemeTokens pane_theme() {
  terminal::ThemeTokens t = terminal::default_theme_tokens();
  t.remap_from = t.bg;
  return t;
}

struct BandCase {
  const char* name;
  FrameData frame;
  TerminalBand band;  // frame and theme are filled in by the test
  float width, height;
  std::vector<BandFill> fills;
};

// In the gaps cases the width is 10 * 8 + 12 - 8 = 84, the height of a bottom band 12 - 8 = 4, and
// the left-edge fill starts at -(12 - 8) = -4. Without gaps or padding the same ten columns give
// 80 by 12.
TEST(TerminalBand, GeometryFollowsTheRowTheInsetAndThePadding) {
  const terminal::ThemeTokens theme = pane_theme();
  const Rgba bg = theme.bg;
  const Rgba red = rgb_hex(0xFF0000);
  FrameData plain = blank_frame(10, 4);
  FrameData red_row = blank_frame(10, 4);
  paint(red_row, 2, 0, 10, true_colour(0xFF0000));
  FrameData short_cells = blank_frame(10, 4);
  // Row 2 needs cells 20 to 29. With 25 present the whole slice is dropped, not cut short, so the
  // band has a size but no fills.
  short_cells.cells.resize(25);  // row 2 ends past the list
  FrameData marker = blank_frame(10, 4);
  // The zoom marker sits in the last column of row 1 on red, while the same column of row 3 is
  // blue. The expected fill from 72 to 80 is blue, which shows that the marker's own background is
  // masked.
  marker.cells[1 * 10 + 9] = CellData{"\xE2\xA4\xA1", 0, true_colour(0xFF0000), 0};
  paint(marker, 3, 9, 10, true_colour(0x0000FF));
  // From column 65530 only five cells remain, yet the last run stretches to the band's width, so
  // the fill still ends at 80.
  FrameData wide = blank_frame(65535, 1);

  const FrameRect grid{0, 0, 9, 3};
  TerminalBand base;
  base.row = 2;
  base.column_count = 10;
  base.cell_width = kCellWidth;
  base.band_height = 12;
  TerminalBand gaps = base;
  gaps.pane_gaps = true;
  gaps.frame_rect = grid;
  gaps.left_padding = 12;
  gaps.right_padding = 12;

  // Takes the band by value, so each case changes its own copy and `base` and `gaps` stay as they
  // are for the next.
  auto with = [](TerminalBand b, auto change) {
    change(b);
    return b;
  };
  const BandCase kCases[] = {
      {"default row without gaps: one fill across", plain, base, 80, 12, {{0, 80, bg}}},
      {"default row inside the frames with gaps: nothing", plain, gaps, 84, 4, {}},
      {"a coloured row inside the frames: fills kept 8 px from the card",
       red_row,
       gaps,
       84,
       4,
       {{-4, 0, red}, {0, 84, red}}},
      {"first column at the width: the bare container",
       plain,
       with(base, [](TerminalBand& b) { b.first_column = 10; }),
       80,
       12,
       {}},
      {"cells shorter than the range: the bare container", short_cells, base, 80, 12, {}},
      {"a bottom band under the inset is 0 high",
       red_row,
       with(gaps, [](TerminalBand& b) { b.band_height = 5; }),
       84,
       0,
       {{-4, 0, red}, {0, 84, red}}},
      {"the top band keeps its height under the inset",
       red_row,
       with(gaps, [](TerminalBand& b) { b.band_height = 5, b.top = true; }),
       84,
       5,
       {{-4, 0, red}, {0, 84, red}}},
      {"left padding at the inset: no left-edge fill",
       red_row,
       with(gaps, [](TerminalBand& b) { b.left_padding = 8; }),
       84,
       4,
       {{0, 84, red}}},
      {"left padding without gaps reaches the edge",
       red_row,
       with(base, [](TerminalBand& b) { b.left_padding = 6; }),
       80,
       12,
       {{-6, 0, red}, {0, 80, red}}},
      {"opacity above 1 counts as 1",
       red_row,
       with(base, [](TerminalBand& b) { b.opacity = 1.5f; }),
       80,
       12,
       {{0, 80, red}}},
      {"opacity below 0 counts as 0",
       red_row,
       with(base, [](TerminalBand& b) { b.opacity = -1; }),
       80,
       12,
       {{0, 80, Rgba{1, 0, 0, 0}}}},
      {"row 1's corner marker takes row 3's background",
       marker,
       with(base, [](TerminalBand& b) { b.row = 1; }),
       80,
       12,
       {{0, 72, bg}, {72, 80, rgb_hex(0x0000FF)}}},
      {"columns near the limit do not wrap",
       wide,
       with(base, [](TerminalBand& b) { b.row = 0, b.first_column = 65530; }),
       80,
       12,
       {{0, 80, bg}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalBand band = c.band;
    // The table holds copies of the frames, so the pointer is set here, to the copy inside the
    // case being run.
    band.frame = &c.frame;
    band.theme = &theme;
    const BandShape shape = terminal_band_shape(band);
    // Exact comparison works for the sizes because they are small whole numbers of pixels, which a
    // float holds without rounding.
    EXPECT_EQ(shape.width, c.width);
    EXPECT_EQ(shape.height, c.height);
    EXPECT_EQ(shape.fills, c.fills);
  }
}

// A background within 0.12 of the reference colour is moved towards the pane's background, by less
// the further away it is. An inverse cell takes its background from the foreground, which skips
// that step.
TEST(TerminalBand, BackgroundsNearTheWindowsAreDrawnInThePanesAndInverseCellsInTheForeground) {
  terminal::ThemeTokens theme = terminal::default_theme_tokens();
  theme.remap_from = rgb_hex(0x808080);
  FrameData f = blank_frame(5, 3);
  f.cells[5 + 0].bg = true_colour(0x808080);  // the reference itself
  f.cells[5 + 1].bg = true_colour(0x888888);  // 0.054 away
  f.cells[5 + 2].bg = true_colour(0x9F8080);  // 31/255 > 0.12 away
  f.cells[5 + 3].mods = kInverse;             // default colours swapped
  f.cells[5 + 4] = CellData{" ", true_colour(0x808080), 0, kInverse};
  const TerminalBand band = band_over(f, theme, 1, 5, 10);
  const BandShape shape = terminal_band_shape(band);
  // No two neighbouring cells end up with the same colour, so each of the five is a run of its own
  // and the indexes below match the columns.
  ASSERT_EQ(shape.fills.size(), 5u);

  EXPECT_EQ(shape.fills[0].colour, theme.bg);
  const float near = 8.0f / 255;
  // The distance is sqrt(3) * 8 / 255, about 0.054, so t is about 0.55: the colour moves a little
  // over half of the way from the reference to the pane's background. At distance 0, as in the
  // first cell, t is 1.
  const double t = 1 - std::sqrt(3.0 * near * near) / 0.12;
  const Rgba shifted = shape.fills[1].colour;
  const Rgba c = rgb_hex(0x888888);
  EXPECT_NEAR(shifted.r, c.r + t * (theme.bg.r - theme.remap_from->r), 1e-5);
  EXPECT_NEAR(shifted.g, c.g + t * (theme.bg.g - theme.remap_from->g), 1e-5);
  EXPECT_NEAR(shifted.b, c.b + t * (theme.bg.b - theme.remap_from->b), 1e-5);
  EXPECT_EQ(shape.fills[2].colour, rgb_hex(0x9F8080));
  EXPECT_EQ(shape.fills[3].colour, theme.fg);
  EXPECT_EQ(shape.fills[4].colour, rgb_hex(0x808080))
      << "an inverse cell's foreground is not remapped";
}

// For 0x3366CC the channels are 0.2, 0.4 and 0.8, so the lightness is (0.8 + 0.2) / 2 = 0.5 and
// the saturation 0.6 / 1 = 0.6. Greys have no hue or saturation, so both are expected as 0.
TEST(TerminalBand, FillColoursAreTheRunsColoursInHueSaturationLightness) {
  // Expected values from Python's colorsys.rgb_to_hls (h, l, s), reordered.
  const struct {
    std::uint32_t word;
    float h, s, l;
  } kCases[] = {
      {true_colour(0x3366CC), 0.6111111f, 0.6f, 0.5f},
      {true_colour(0xE0A030), 0.1060606f, 0.7394958f, 0.5333333f},
      {true_colour(0x20C040), 0.3666667f, 0.7142857f, 0.4392157f},
      {0x01000000 | 16, 0, 0, 0},            // the cube's black
      {0x01000000 | 231, 0, 0, 1},           // the cube's white
      {0x01000000 | 232, 0, 0, 0.0313725f},  // the first grey, 8
      {0x01000000 | 255, 0, 0, 0.9333333f},  // the last grey, 238
  };
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    FrameData f = blank_frame(2, 1);
    paint(f, 0, 0, 2, c.word);
    const TerminalBand band = band_over(f, theme, 0, 2, 4);
    const BandShape shape = terminal_band_shape(band);
    // Both cells hold the same word, so they merge into one run.
    ASSERT_EQ(shape.fills.size(), 1u);
    const korvo_ui::Hsla hsl = terminal::to_hsla(shape.fills[0].colour);
    EXPECT_NEAR(hsl.h, c.h, 1e-5);
    EXPECT_NEAR(hsl.s, c.s, 1e-5);
    EXPECT_NEAR(hsl.l, c.l, 1e-5);
    EXPECT_EQ(hsl.a, 1);
  }
}

// A run's left edge takes the offset of its first column and its right edge that of its last, so
// the space between two frames belongs to neither fill.
TEST(TerminalBand, RunsChangeWithTheColourAndTakeThePaneGapOffsetOfTheirFirstColumn) {
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  FrameData f = blank_frame(12, 2);
  for (std::uint16_t c = 0; c < 12; ++c) {
    paint(f, 0, c, c + 1, true_colour(c % 2 == 0 ? 0xFF0000 : 0x00FF00));
  }
  TerminalBand band = band_over(f, theme, 0, 12, 6);
  band.right_padding = 10;
  EXPECT_EQ(terminal_band_shape(band).fills.size(), 12u) << "one fill per change";

  // Two frames side by side, the right one drawn 20 px further right: columns 0-5 and 6-11.
  paint(f, 0, 0, 6, true_colour(0xFF0000));
  // The band still points at this frame, so the repainted row now reads as two runs of six
  // columns.
  paint(f, 0, 6, 12, true_colour(0x00FF00));
  terminal::FrameLayout layout;
  layout.frames = {{FrameRect{0, 0, 5, 1}, 0, 0}, {FrameRect{6, 0, 11, 1}, 20, 0}};
  // `pane_gaps` stays off, so the offsets apply without the 8 px inset taken from the width.
  band.layout = &layout;
  const BandShape shape = terminal_band_shape(band);
  const std::vector<BandFill> expected = {
      {0, 6 * kCellWidth, rgb_hex(0xFF0000)},
      {6 * kCellWidth + 20, 12 * kCellWidth + 10,
       rgb_hex(0x00FF00)},  // the last run covers the right padding
  };
  // The first run ends at 48, since column 5 has no offset, and the second starts at 48 + 20 = 68.
  // The 20 px between them stay unfilled, and the last fill ends at 96 + 10 = 106.
  EXPECT_EQ(shape.fills, expected);
}

TEST(TerminalBand, TheElementPaintsEachFillInItsColour) {
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  FrameData f = blank_frame(10, 1);
  paint(f, 0, 0, 4, true_colour(0xFF0000));
  paint(f, 0, 4, 10, true_colour(0x0000FF));
  TerminalBand band = band_over(f, theme, 0, 10, 8);
  band.left_padding = 6;
  korvo_ui::TestWindow t(QSizeF(120, 20));
  // The 10 px of padding leave room for the left-edge fill, which starts 6 px before the container
  // and so covers x from 4 to 9.
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().pl(korvo_ui::px(10)).child(render_terminal_band(band));
  });
  const QImage image = t.render_image();
  EXPECT_EQ(image.pixelColor(5, 4), QColor(255, 0, 0)) << "the left-edge fill";
  // Four red columns are 32 px wide, so offset 31 is the last red pixel and 32 the first blue one.
  EXPECT_EQ(image.pixelColor(10 + 31, 4), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(10 + 32, 4), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(10 + 79, 7), QColor(0, 0, 255));
  // Ten columns end at offset 80, so this is the first pixel beyond the band.
  EXPECT_EQ(image.pixelColor(10 + 80, 4).alpha(), 0) << "nothing past the container";
}

TEST(TerminalBand, TheWindowsBottomPaddingCarriesTheLastDrawnRowToTheEdges) {
  const struct {
    const char* what;
    bool pane_gaps;
    bool inverse_bar;
  } kCases[] = {
      {"an inverse status bar reaches both ends", false, true},
      {"default backgrounds with pane gaps leave the pane's card showing", true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own shell and window, so neither the gap setting nor the screen carries
    // over.
    testing::ShellFixture f;
    testing::RootWindow w(f, QSizeF(900, 600));
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      v.settings.pane_gaps = c.pane_gaps;
      cx.notify();
    });
    // Row 18 is the last row drawn: the daemon's own last row, 19, never is. The screen is wider
    // than the window, so the grid's right end shows one of its cells.
    constexpr std::uint16_t kWidth = 200;
    FrameData frame = blank_frame(kWidth, 20);
    if (c.inverse_bar) {
      for (std::uint16_t col = 0; col < kWidth; ++col)
        frame.cells[18 * kWidth + col].mods = kInverse;
    }
    w.view->session_attached = true;
    testing::deliver(w.view, korvo_client::server_message::FrameData{frame});
    const QImage image = w.window.render_image();
    const auto grid = w.window.bounds("korvo-pane-grid");
    ASSERT_TRUE(grid);
    const terminal::ThemeTokens theme = theme_tokens_of(w.view->theme);
    // One pixel below the grid lies in the bottom padding, where the colour can come from the band
    // or the card but not from a row.
    const int y = static_cast<int>(grid->bottom()) + 1;
    const int left = static_cast<int>(grid->left()) + 1;
    const int right = static_cast<int>(grid->right()) - 2;
    // The bar's cells have default colours swapped by the inverse bit, so their background is the
    // theme's foreground.
    const QColor expected = terminal::to_qcolor(c.inverse_bar ? theme.fg : theme.bg);
    EXPECT_EQ(image.pixelColor(left, y), expected);
    EXPECT_EQ(image.pixelColor(right, y), expected);
  }
}

}  // namespace
}  // namespace korvo::gui
