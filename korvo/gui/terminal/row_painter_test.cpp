// Tests of the row painter: a row whose ASCII glyphs come from the glyph atlas has the pixels of
// the same row drawn by Qt's glyph runs, at the pixel ratios of real screens, whatever else the
// row holds.
#include "korvo/gui/terminal/row_painter.h"

#include "korvo/gui/terminal/glyph_atlas.h"
#include "korvo/gui/terminal/internal/frame_fixture.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace korvo::gui::terminal {
namespace {

using korvo_protocol::frame::FrameData;

// It is also the index at which `frame_with` places the tested line and the row the cursor and
// selection cases point at, so these must move together.
constexpr std::uint16_t kRow = 3;  // painted below others, so its top is a fractional pixel
constexpr float kLeftPad = 8;

// The first pixel whose channels differ by more than one step, or "" when none does.
std::string first_difference(const QImage& a, const QImage& b) {
  // The loops below take their limits from `a` alone, so unequal sizes have to return before a
  // scan line of `b` is read.
  if (a.size() != b.size()) return "different sizes";
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      // The shifts 0, 8, 16 and 24 pick out blue, green, red and alpha of a 32-bit pixel. One step
      // of rounding passes, so 0x80 against 0x81 is equal and 0x80 against 0x82 is reported.
      for (int shift = 0; shift < 32; shift += 8) {
        const int ca = (pa[x] >> shift) & 0xff, cb = (pb[x] >> shift) & 0xff;
        if (std::abs(ca - cb) > 1) {
          return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                 QString::number(pa[x], 16).toStdString() + " against " +
                 QString::number(pb[x], 16).toStdString();
        }
      }
    }
  }
  return "";
}

// `edit` runs once the request is filled in and before the display list is built, so a case can
// change the frame, the request or both. The default does nothing, which leaves plain text.
struct Case {
  const char* name;
  std::string line;
  std::function<void(FrameData&, RowRequest&)> edit = [](FrameData&, RowRequest&) {};
  bool cursor_cell_only = false;  // the clip of a blink: the cursor's cell alone
};

// Row kRow holds `line`; the rows around it are plain text.
FrameData frame_with(const std::string& line) {
  // `line` is fourth of five, at index 3, so there is text both above and below the row under
  // test.
  const std::string other = "filler text of the rows around it";
  return internal::frame_from_lines({other, other, other, line, other}, 60);
}

void set_cursor(FrameData& f, std::uint16_t column) {
  f.cursor = korvo_protocol::frame::Cursor{column, kRow};
  f.cursor_visible = true;
}

const Case kCases[] = {
    {"ascii", "The quick brown fox jumps over the lazy dog 0123456789!"},
    {"punctuation", "~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./ gjpqy |W|"},
    {"colours", "red green truecolour on blue, inverse",
     [](FrameData& f, RowRequest&) {
       // Cells are stored row by row, so column i of the row is at kRow * width + i. The ranges
       // follow the words: columns 0 to 2 are "red", 4 to 8 "green", 10 to 19 "truecolour".
       auto* c = &f.cells[std::size_t{kRow} * f.width];
       for (int i = 0; i < 3; ++i) c[i].fg = 0x01000001;                 // palette red
       for (int i = 4; i < 9; ++i) c[i].fg = 0x01000000 + 46;            // cube green
       for (int i = 10; i < 20; ++i) c[i].fg = 0x02FFA020;               // true colour
       for (int i = 21; i < 28; ++i) c[i].bg = 0x01000004;               // on blue
       for (int i = 29; i < 37; ++i) c[i].mods = kModInverse;
     }},
    {"bold", "bold and regular side by side",
     [](FrameData& f, RowRequest&) {
       // Columns 0 to 7 are "bold and", so the weight changes in the middle of the line.
       for (int i = 0; i < 8; ++i) f.cells[std::size_t{kRow} * f.width + i].mods = kModBold;
     }},
    {"italic", "italic WWW and bold italic MMM at the end W",
     [](FrameData& f, RowRequest&) {
       // This runs over the full width of 60 columns, so blank cells after the text are italic
       // too. Bold joins at column 20, which puts two italic styles next to each other.
       for (int i = 0; i < f.width; ++i) {
         f.cells[std::size_t{kRow} * f.width + i].mods = i < 20 ? kModItalic : kModItalic | kModBold;
       }
     }},
    {"underline", "underlined words_here",
     [](FrameData& f, RowRequest&) {
       // Ten cells cover just the word "underlined". The underscore in the second word is a glyph
       // of its own, without the modifier.
       for (int i = 0; i < 10; ++i) f.cells[std::size_t{kRow} * f.width + i].mods = kModUnderline;
     }},
    {"wide", "ab界面cd 全角 ef"},
    {"combining", "cafe\xCC\x81 and n\xCC\x83 and a\xCC\x8A"},
    {"emoji", "ok \xF0\x9F\x8E\x89 done \xE2\x9C\x85 x"},
    {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 x \xE2\x95\xAD\xE2\x95\xAE \xE2\x96\x80"
                    "\xE2\x96\x84\xE2\x96\x88 y \xE2\x95\xB1\xE2\x95\xB2"},
    {"selection", "selected words in the middle",
     [](FrameData&, RowRequest& r) {
       // The selection begins at column 4, inside "selected", so its edge falls between two
       // letters and not at a space.
       r.selection.mode = Selection::kStream;
       r.selection.anchor = {4, kRow};
       r.selection.head = {17, kRow};
     }},
    {"cursor", "cursor on the x here",
     [](FrameData& f, RowRequest&) { set_cursor(f, 13); }},
    {"cursor fading", "cursor on the x here",
     [](FrameData& f, RowRequest& r) {
       set_cursor(f, 13);
       r.cursor_phase = 0.4f;
     }},
    {"cursor cell", "cursor on the W here",
     [](FrameData& f, RowRequest& r) {
       set_cursor(f, 13);
       r.cursor_phase = 0.6f;
     },
     true},
};

class RowPainterTest : public ::testing::TestWithParam<double> {};

// One display list is painted twice, by Qt's glyph runs and through the atlas, and the two images
// are compared. The atlas lives for all cases of a font size, so later cases can meet glyphs that
// earlier ones put there.
TEST_P(RowPainterTest, AtlasGlyphsHaveThePixelsOfQtGlyphRuns) {
  const double dpr = GetParam();
  const ThemeTokens theme = default_theme_tokens();
  for (const float size : {13.0f, 6.0f}) {
    // Cells as the window measures them: the font's own advance, a line a little taller.
    QFont measured("DejaVu Sans Mono");
    measured.setPixelSize(static_cast<int>(size));
    const float cw = static_cast<float>(QFontMetricsF(measured).horizontalAdvance('M'));
    // The height is rounded to a quarter and 0.15 added, so it is never whole. For 13 px, 17.03
    // becomes 17 and then 17.15, which puts row 3 at y 51.45; for 6 px the height is 7.9 and the
    // top 23.7.
    const float ch = std::round(size * 1.31f * 4) / 4 + 0.15f;
    const GridFont font("DejaVu Sans Mono", size, ch);
    GlyphAtlas atlas(font, dpr);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size) + " px");
      FrameData frame = frame_with(c.line);
      RowRequest req;
      req.frame = &frame;
      req.theme = &theme;
      req.row = kRow;
      req.font_size = size;
      req.segment_count = frame.width;
      req.cell_width = cw;
      req.cell_height = ch;
      req.left_pad = kLeftPad;
      // The request points at `frame`, so cells edited here are seen by `render_terminal_row`. The
      // call has to come before that one and after the assignments it may override.
      c.edit(frame, req);
      const RowDisplayList list = render_terminal_row(req);
      const QPointF origin(kLeftPad, kRow * ch);
      QRectF clip(0, origin.y(), kLeftPad + list.width, ch);
      if (c.cursor_cell_only) {
        ASSERT_TRUE(list.cursor);
        // The cursor's rectangle is relative to the start of the row, so the left pad is added
        // through `origin`.
        clip = QRectF(origin.x() + list.cursor->rect.left, origin.y(),
                      list.cursor->rect.right - list.cursor->rect.left, ch);
      }
      // The image ends with the last column, so glyphs there meet its edge too.
      const QSize pixels(static_cast<int>(std::ceil((kLeftPad + list.width) * dpr)),
                         static_cast<int>(std::ceil((kRow + 2) * ch * dpr)));
      // List, origin and clip are the same on both paths; a null target is what selects Qt's glyph
      // runs.
      auto paint = [&](bool from_atlas) {
        QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setClipRect(clip);
        // The clip is passed a second time in device pixels, next to the image, while the painter
        // holds it in logical units.
        const AtlasTarget to{atlas, img, device_clip(clip, dpr)};
        paint_row(p, list, origin, font, from_atlas ? &to : nullptr);
        return img;
      };
      const QImage qt = paint(false), cached = paint(true);
      EXPECT_EQ(first_difference(qt, cached), "");
      // Two empty images would pass the comparison above, so the result is also held against an
      // untouched one.
      QImage blank(pixels, QImage::Format_ARGB32_Premultiplied);
      blank.fill(Qt::transparent);
      EXPECT_NE(qt, blank);  // the case drew something
    }
    // If the painter ignored its target, both images would come from glyph runs and match; a
    // filled atlas rules that out.
    EXPECT_GT(atlas.size(), 0u);  // and the atlas drew it
  }
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, RowPainterTest, ::testing::Values(1.0, 2.0, 1.5));

TEST(DeviceClip, RoundsEachEdgeAsTheRasterEngine) {
  // Each edge is scaled and rounded by itself, halves upwards. At ratio 2 the first rectangle
  // spans x 0.6 to 21 and y 15.88 to 31.76, giving edges 1, 21, 16 and 32. QRect's corner points
  // are inclusive, so the last pixel is (20, 31).
  const struct {
    QRectF logical;
    double dpr;
    QRect device;
  } kCases[] = {
      {QRectF(0.3, 7.94, 10.2, 7.94), 1, QRect(QPoint(0, 8), QPoint(10, 15))},
      {QRectF(0.3, 7.94, 10.2, 7.94), 2, QRect(QPoint(1, 16), QPoint(20, 31))},
      {QRectF(0, 7.5, 4, 7.5), 1, QRect(QPoint(0, 8), QPoint(3, 14))},
      {QRectF(0, 1.0 / 0.6, 4, 1.0 / 0.6), 1.5, QRect(QPoint(0, 3), QPoint(5, 4))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.dpr);
    EXPECT_EQ(device_clip(c.logical, c.dpr), c.device);
    // The same pixels as a fill under that clip.
    QImage img(40, 80, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(c.dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setClipRect(c.logical);
    // The fill is larger than every clip in the table, so the clip alone decides which pixels turn
    // white.
    p.fillRect(QRectF(0, 0, 40, 80), Qt::white);
    p.end();
    QRect filled;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        // A null rectangle united with a pixel gives that pixel, so `filled` grows into the
        // bounding box of everything painted, faintly covered pixels included.
        if (qAlpha(img.pixel(x, y))) filled |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_EQ(filled, c.device);
  }
}

}  // namespace
}  // namespace korvo::gui::terminal
