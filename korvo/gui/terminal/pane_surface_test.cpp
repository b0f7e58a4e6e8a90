// Tests of the pane surface: incremental repaints match a full paint, and the pixels of glyph
// shapes and ASCII runs land on their cells.
#include "korvo/gui/terminal/pane_surface.h"

#include "korvo/gui/terminal/internal/frame_fixture.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvo::gui::terminal {
namespace {

using korvo_protocol::frame::FrameData;

class SurfaceTest : public ::testing::Test {
 protected:
  void set_frame(FrameData f) {
    frame_ = std::move(f);
    scene_.frame = &frame_;
    scene_.theme = &theme_;
    scene_.rows = frame_.height;
  }
  // The image a brand-new surface paints for the current scene.
  QImage fresh(double dpr = 1) const {
    PaneSurface s;
    s.update(scene_, dpr);
    return s.image();
  }

  FrameData frame_;
  ThemeTokens theme_ = default_theme_tokens();
  PaneScene scene_;
};

TEST_F(SurfaceTest, BlinkRepaintsOnlyTheCursorCell) {
  set_frame(internal::frame_from_lines({"hello world", "second line", "third"}));
  frame_.cursor = korvo_protocol::frame::Cursor{4, 1};
  frame_.cursor_visible = true;
  PaneSurface s;
  EXPECT_TRUE(s.update(scene_, 1).recreated);
  const auto steady = s.update(scene_, 1);
  EXPECT_EQ(steady.rows_painted, 0);
  EXPECT_EQ(steady.cursor_cells, 0);
  for (float phase : {0.5f, 0.0f, 1.0f}) {
    SCOPED_TRACE(phase);
    scene_.cursor_phase = phase;
    const auto st = s.update(scene_, 1);
    EXPECT_EQ(st.rows_painted, 0);
    EXPECT_EQ(st.cursor_cells, 1);
    EXPECT_EQ(s.image(), fresh());
  }
}

TEST_F(SurfaceTest, OneChangedRowRepaintsThatRowOnly) {
  set_frame(internal::frame_from_lines({"aaaa", "bbbb", "cccc", "dddd"}));
  PaneSurface s;
  s.update(scene_, 2);
  frame_.cells[2 * 4 + 1].symbol = "Z";
  frame_.cells[2 * 4 + 1].bg = 0x01000001;
  const auto st = s.update(scene_, 2);
  EXPECT_EQ(st.rows_painted, 1);
  EXPECT_FALSE(st.recreated);
  EXPECT_EQ(s.image(), fresh(2));
  // A new pixel ratio makes the image anew.
  EXPECT_TRUE(s.update(scene_, 1).recreated);
}

TEST_F(SurfaceTest, AFontOrPixelRatioChangeRedrawsEveryGlyphForIt) {
  set_frame(internal::frame_from_lines({"The quick brown fox", "jumps over 0123456789", "{}[]|~"}));
  scene_.cell_width = 8;
  scene_.cell_height = 17;
  const struct {
    const char* name;
    float font_size;
    std::string family;
    double dpr;
  } kSteps[] = {
      {"first", 13, "DejaVu Sans Mono", 2},
      {"larger", 16, "DejaVu Sans Mono", 2},
      {"smaller", 11, "DejaVu Sans Mono", 2},
      {"other family", 11, "DejaVu Serif", 2},
      {"other ratio", 11, "DejaVu Serif", 1.5},
  };
  PaneSurface s;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    scene_.font_size = step.font_size;
    scene_.font_family = step.family;
    s.update(scene_, step.dpr);
    ASSERT_TRUE(s.atlas());
    EXPECT_TRUE(s.atlas()->made_for(GridFont(step.family, step.font_size, 17), step.dpr));
    // Glyphs kept from before the change would differ from a surface made for it.
    EXPECT_EQ(s.image(), fresh(step.dpr));
  }
}

TEST_F(SurfaceTest, FullBlocksOfOneColourHaveNoSeam) {
  set_frame(internal::frame_from_lines({"██▀▄"}));
  frame_.cells[0].fg = frame_.cells[1].fg = 0x0200FF00;
  for (double dpr : {1.0, 2.0}) {
    for (float cw : {7.5f, 8.3f}) {
      SCOPED_TRACE(cw);
      scene_.cell_width = cw;
      const QImage img = fresh(dpr);
      const int y = static_cast<int>(img.height() / 2);
      const int end = static_cast<int>(std::round(2 * cw) * dpr);
      for (int x = 0; x < end; ++x) {
        ASSERT_EQ(img.pixelColor(x, y), QColor(0, 255, 0)) << "x " << x << " dpr " << dpr;
      }
      EXPECT_NE(img.pixelColor(end, img.height() - 2), QColor(0, 255, 0));
    }
  }
}

// The cells (of width `cell_w` px) whose pixels hold green ink.
std::vector<int> green_cells(const QImage& img, int cell_w) {
  std::vector<int> cells;
  for (int x = 0; x < img.width(); ++x) {
    for (int y = 0; y < img.height(); ++y) {
      const QColor c = img.pixelColor(x, y);
      if (c.alpha() > 0 && c.green() > 128) {
        if (cells.empty() || cells.back() != x / cell_w) cells.push_back(x / cell_w);
        break;
      }
    }
  }
  return cells;
}

TEST_F(SurfaceTest, AsciiGlyphsSitOnTheirOwnCells) {
  set_frame(internal::frame_from_lines({"x  .   W"}));
  for (auto& c : frame_.cells) c.fg = 0x0200FF00;
  scene_.cell_width = 10;
  scene_.cell_height = 20;
  scene_.font_size = 14;
  const QImage img = fresh();
  EXPECT_EQ(green_cells(img, 10), (std::vector<int>{0, 3, 7}));
}

TEST_F(SurfaceTest, BoxLinesRunUnbrokenAcrossCells) {
  set_frame(internal::frame_from_lines({"───┼──"}));
  for (auto& c : frame_.cells) c.fg = 0x02FFFFFF;
  scene_.cell_width = 7.5f;
  const QImage img = fresh();
  // cy = round(8 - 0.5) + 0.5: the 1 px line covers pixel row 8.
  for (int x = 0; x < 45; ++x) ASSERT_EQ(img.pixelColor(x, 8), QColor(255, 255, 255)) << x;
}

// The rows painted onto an opaque ground look as the transparent rows laid over that ground,
// within a step of rounding; a ground that leaves any pixel of the image uncovered, or shows
// through, leaves the image transparent.
TEST_F(SurfaceTest, AGroundCoveringTheImageMakesItOpaqueAndLooksTheSame) {
  set_frame(internal::frame_from_lines({"Hello, ground", "αβγ ✓ 漢字 ─│", "~}{|"}));
  frame_.cells[3].bg = 0x01000002;
  scene_.left_pad = 3;
  scene_.right_pad = 2;
  const Rgba ground{0.1f, 0.12f, 0.15f, 1};
  const QColor ground_colour = to_qcolor(ground);
  for (double dpr : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(dpr);
    scene_.ground = {};
    scene_.ground_cover = {};
    const QImage transparent = fresh(dpr);
    const QRectF image(-scene_.left_pad, 0, transparent.width() / dpr, transparent.height() / dpr);
    const struct {
      const char* name;
      QRectF cover;
      float alpha;
      bool opaque;
    } kGrounds[] = {
        {"covers", image.adjusted(-1, -1, 1, 1), 1, true},
        {"a pixel short", image.adjusted(0, 0, -1, 0), 1, false},
        {"translucent", image.adjusted(-1, -1, 1, 1), 0.5f, false},
    };
    for (const auto& g : kGrounds) {
      SCOPED_TRACE(g.name);
      const std::vector<QRectF> cover{g.cover};
      scene_.ground = Rgba{ground.r, ground.g, ground.b, g.alpha};
      scene_.ground_cover = cover;
      PaneSurface s;
      s.update(scene_, dpr);
      EXPECT_EQ(s.opaque(), g.opaque);
      if (!g.opaque) {
        EXPECT_EQ(s.image(), transparent);
        continue;
      }
      QImage expected(transparent.size(), QImage::Format_ARGB32_Premultiplied);
      expected.setDevicePixelRatio(dpr);
      expected.fill(ground_colour);
      QPainter(&expected).drawImage(0, 0, transparent);
      int worst = 0;
      for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
          const QRgb a = s.image().pixel(x, y), b = expected.pixel(x, y);
          ASSERT_EQ(qAlpha(a), 255);
          worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b))});
        }
      }
      EXPECT_LE(worst, 1);
      // A changed row repainted onto the ground is the row a new surface paints.
      const auto kept = frame_.cells[1].symbol;
      frame_.cells[1].symbol = "Q";
      s.update(scene_, dpr);
      EXPECT_EQ(s.image(), fresh(dpr));
      frame_.cells[1].symbol = kept;
    }
  }
}

// A row whose letters alone changed is repainted over those cells and as far round as glyphs
// reach, and looks as a whole repaint does: wide italic and bold glyphs stand next to the
// changed cells, at ratios whose cells fall between device pixels.
TEST_F(SurfaceTest, ChangedLettersRepaintOnlyTheirCellsAndLookAsAWholeRepaint) {
  set_frame(internal::frame_from_lines(
      {"WmWmWmWmWmWmWmWmWmWm", "plain letters here.", "αβ ─│ WWW mmm @@@ ##", "last row"}));
  for (std::size_t i = 0; i < 20; ++i) {
    frame_.cells[i].mods = i % 3 == 0 ? kModItalic : i % 3 == 1 ? kModBold : kModBold | kModItalic;
  }
  scene_.cell_width = 7.3f;
  scene_.cell_height = 15;
  scene_.left_pad = 2;
  const struct {
    const char* name;
    std::vector<std::pair<std::size_t, const char*>> cells;  // index, new letter
    int rows;
    bool narrow;  // the repaint stays off some of each row
  } kEdits[] = {
      {"among italic and bold", {{7, "M"}}, 1, true},
      {"a row's first and last", {{20, "Q"}, {38, "!"}, {0, "_"}, {19, "/"}}, 2, false},
      {"next to wide and box cells", {{46, "w"}, {50, "j"}}, 1, true},
      {"back again", {{7, "m"}, {46, "W"}}, 2, true},
  };
  for (double dpr : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(dpr);
    const FrameData start = frame_;
    PaneSurface s;
    s.update(scene_, dpr);
    for (const auto& e : kEdits) {
      SCOPED_TRACE(e.name);
      for (const auto& [i, letter] : e.cells) frame_.cells[i].symbol = letter;
      const auto st = s.update(scene_, dpr);
      EXPECT_EQ(st.rows_painted, 0);
      EXPECT_EQ(st.spans_painted, e.rows);
      EXPECT_EQ(s.image(), fresh(dpr));
      if (!e.narrow) continue;
      for (const QRectF& r : s.changed()) EXPECT_LT(r.width() * dpr, s.image().width());
    }
    frame_ = start;
  }
}

}  // namespace
}  // namespace korvo::gui::terminal
