// Tests of the pane grid element: which rows are painted, the lone pane's card, gap segments,
// where the toolbar goes, the edge rows and the chrome's dimming.
#include "korvo/gui/window/panes/pane_render.h"

#include <gtest/gtest.h>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/terminal/row_painter.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/harness.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script.h"

namespace korvo::gui {
namespace {

using korvo_protocol::frame::FrameData;
using korvo_ui::div;
using korvo_ui::px;
using terminal::FrameRect;

// Cell size in pixels, chosen so that expected positions are whole numbers: ten rows are 160 px
// high and column 21 starts at x 168.
constexpr float kCw = 8, kLh = 16;
constexpr std::uint32_t kRed = 0x02FF0000;  // a true colour

// A width × height screen of blanks with light boxes drawn in.
FrameData screen(std::uint16_t width, std::uint16_t height, std::vector<FrameRect> boxes = {}) {
  return terminal::internal::screen_with_boxes(width, height, boxes);
}

// Two boxes side by side on a 40-column screen, as left, top, right and bottom with both ends
// included: columns 0 to 19 and 20 to 39, rows 0 to 10. On a 12-row screen that leaves row 11
// outside them.
constexpr FrameRect kGridLeft{0, 0, 19, 10}, kGridRight{20, 0, 39, 10};

// Owns what PaneRenderInputs merely borrows: inputs() hands out pointers to the frame, theme and
// frame set held here, so a Grid has to outlive the inputs and the Shown made from it. The pane
// layout is computed once, in the constructor. A test may therefore recolour cells or move the
// cursor afterwards without moving the panes, but new boxes would need a new Grid.
struct Grid {
  explicit Grid(FrameData f, bool gaps = false) : frame(std::move(f)), pane_gaps(gaps) {
    set = pane_frame_set(&frame, kCw, gaps, 0);
  }
  PaneRenderInputs inputs() const {
    PaneRenderInputs in;
    in.frame = &frame;
    in.theme = &theme;
    in.font_family = "DejaVu Sans Mono";
    in.first_visible_row = 1;
    // More rows than the screens drawn here have, so the screen height decides where painting ends
    // and not this limit.
    in.rows = 50;
    in.cols = frame.width;
    in.cell_width = kCw;
    in.line_height = kLh;
    in.frames = &set;
    in.pane_gaps = pane_gaps;
    return in;
  }
  FrameData frame;
  bool pane_gaps;
  PaneFrameSet set;
  terminal::ThemeTokens theme = terminal::default_theme_tokens();
  int toolbar_clicks = 0;
  std::shared_ptr<terminal::PaneSurface> surface = std::make_shared<terminal::PaneSurface>();
};

// Renders `in` in a headless window of its own.
struct Shown {
  // The root callback keeps a reference to the Grid and asks it for inputs when it runs, so
  // changes to the frame have to be made before this constructor, which draws at once. The 800 ×
  // 400 window leaves room for the largest grid used here, 320 × 160 px.
  explicit Shown(Grid& g, bool toolbar = false) : t(QSizeF(800, 400)) {
    t.set_root_render([&g, toolbar](korvo_ui::Window&) {
      PaneRenderInputs in = g.inputs();
      if (toolbar) {
        in.toolbar_content = div().id("tb").w(px(20)).h(px(10)).on_click(
            [&g](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) { ++g.toolbar_clicks; });
      }
      return div().size_full().child(render_pane(std::move(in), g.surface, 1));
    });
    t.draw();
  }
  korvo_ui::TestWindow t;
};

TEST(RenderPane, TheLastScreenRowIsNeverPainted) {
  // With height 12, first row 1 and 50 rows, min(51, 11) gives 11; with 4 rows, min(5, 11) gives
  // 5. Heights 1 and 0 both end at 0: a screen with just a status row paints nothing, and an empty
  // one must not wrap round below zero.
  const struct {
    std::uint16_t height, first, rows, end;
  } kCases[] = {{12, 1, 50, 11}, {12, 1, 4, 5}, {12, 2, 50, 11}, {1, 1, 5, 0}, {0, 1, 5, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.height << " rows from " << c.first << ", " << c.rows);
    EXPECT_EQ(painted_row_end(screen(4, c.height), c.first, c.rows), c.end);
  }
  Grid g(screen(40, 12));
  g.frame.cells[11 * 40].bg = kRed;
  Shown s(g);
  EXPECT_EQ(s.t.bounds("korvo-pane-grid")->height(), 10 * kLh);
  EXPECT_EQ(g.surface->size().height(), 10 * kLh) << "rows 1 to 10 only";
}

// The screens people see first, `scripts/run`'s and the fake daemon's own demo, keep every line
// of text inside the rows a window paints.
TEST(RenderPane, TheDemoScreensShowEveryLineOfText) {
  namespace fake = korvo_testing::fake_dasko;
  testing::ShellFixture f;
  const std::uint16_t first = first_visible_row(*f.open_window());
  auto run = fake::load_script(RUN_SESSION_SCRIPT, "work");
  ASSERT_TRUE(run.has_value()) << run.error();
  // The script has to open with a Send step carrying a full frame. Each ASSERT guards the access
  // after it, so a script of another shape ends the test here instead of reading a missing step or
  // a null pointer.
  ASSERT_FALSE(run->steps.empty());
  const auto* sent = std::get_if<fake::step::Send>(&run->steps.front());
  ASSERT_NE(sent, nullptr);
  const auto* run_frame = std::get_if<korvo_client::server_message::FrameData>(&sent->message);
  ASSERT_NE(run_frame, nullptr);
  const struct {
    const char* what;
    FrameData frame;
  } kCases[] = {{"scripts/run", run_frame->frame}, {"the demo", fake::demo_frame("work")}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Passing the full height as the row limit leaves the first visible row and the status row as
    // the bounds being tested.
    const std::uint16_t end = painted_row_end(c.frame, first, c.frame.height);
    int lines = 0;
    for (std::uint16_t row = 0; row < c.frame.height; ++row) {
      bool text = false;
      for (std::uint16_t col = 0; col < c.frame.width; ++col) {
        const auto& symbol = c.frame.cells[std::size_t{row} * c.frame.width + col].symbol;
        text = text || (!symbol.empty() && symbol != " ");
      }
      if (!text) continue;
      ++lines;
      EXPECT_TRUE(row >= first && row < end) << "row " << row << " is not painted";
    }
    // Without a minimum count, a blank screen would pass the loop above with nothing checked.
    EXPECT_GE(lines, 2);
    ASSERT_TRUE(c.frame.cursor.has_value());
    EXPECT_GE(c.frame.cursor->second, first);
    EXPECT_LT(c.frame.cursor->second, end);
  }
}

TEST(RenderPane, PaneGapsGiveASinglePaneALoneCard) {
  for (const bool gaps : {false, true}) {
    SCOPED_TRACE(gaps);
    // No boxes, so the layout has no frames and the lone card depends on the gaps setting. The
    // expected bounds are columns 0 to 29 and rows 1 to 6: row 0 lies above the first visible row
    // and row 7 is the status row.
    Grid g(screen(30, 8), gaps);
    const ChromeFrames chrome = chrome_frames(g.inputs());
    EXPECT_EQ(chrome.lone, gaps);
    Shown s(g);
    EXPECT_EQ(s.t.bounds("korvo-pane-card-0").has_value(), gaps);
    if (gaps) {
      EXPECT_EQ(chrome.bounds, (FrameRect{0, 1, 29, 6}));
    }
  }
}

TEST(RenderPane, ARowCrossingAGapIsPaintedInSegmentsPlacedWithTheGap) {
  Grid g(screen(40, 12, {kGridLeft, kGridRight}), /*gaps=*/true);
  ASSERT_EQ(g.set.placed.frames.size(), 2u);
  // The right pane is found by its rectangle, so the test does not depend on the order in which
  // the layout lists the panes.
  float shift = 0;
  for (const auto& p : g.set.placed.frames) {
    if (p.rect == kGridRight) shift = p.shift;
  }
  // With a shift of zero the two points sampled below would be the same pixel, and the test could
  // not tell shifted from unshifted.
  ASSERT_GT(shift, 0);
  // Column 21 of row 3, just inside the right pane's left border at column 20. It is coloured
  // before the draw, so the surface has it when the image is read.
  g.frame.cells[3 * 40 + 21].bg = kRed;
  Shown s(g);
  const QImage& image = g.surface->image();
  // Row 1 is painted at y 0, so row 3 covers y 32 to 47 and this gives 40, its middle. The x
  // values below aim at the middle of column 21 in the same way: 21.5 × 8 is 172, plus the shift.
  const int y = static_cast<int>(2 * kLh + kLh / 2);  // row 3, the second painted
  const QColor red(255, 0, 0);
  EXPECT_EQ(image.pixelColor(static_cast<int>(shift + 21.5f * kCw), y), red);
  EXPECT_NE(image.pixelColor(static_cast<int>(21.5f * kCw), y), red) << "not at the unshifted x";
}

// The cursor is a column and a row: column 25 falls in the right box, card 1, and column 3 in the
// left, card 0. With no cursor there is no pane to carry the toolbar, so its content is left out
// of the tree.
TEST(RenderPane, ToolbarContentGoesToThePaneHoldingTheCursor) {
  const struct {
    std::optional<korvo_protocol::frame::Cursor> cursor;
    const char* toolbar;  // nullptr: dropped
  } kCases[] = {{korvo_protocol::frame::Cursor{25, 3}, "korvo-pane-toolbar-1"},
                {korvo_protocol::frame::Cursor{3, 3}, "korvo-pane-toolbar-0"},
                {std::nullopt, nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.toolbar ? c.toolbar : "none");
    Grid g(screen(40, 12, {kGridLeft, kGridRight}));
    g.frame.cursor = c.cursor;
    g.frame.cursor_visible = c.cursor.has_value();
    Shown s(g, /*toolbar=*/true);
    ASSERT_EQ(s.t.bounds("tb").has_value(), c.toolbar != nullptr);
    if (!c.toolbar) continue;
    const auto bar = s.t.bounds(c.toolbar);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->contains(*s.t.bounds("tb")));
    // The pane's card is drawn round the toolbar: a click on the toolbar is the toolbar's.
    s.t.click("tb");
    EXPECT_EQ(g.toolbar_clicks, 1);
  }
}

TEST(ChromeColors, ABorderFadesWithTheActivityOfTheArea) {
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  const ChromeColors full = chrome_colors(theme, 1, false);
  EXPECT_EQ(full.dim, 1);
  // An activity of -1 is expected to act like 0, so the factor does not go negative. The colour
  // channels drop to 0.65 of their value at each activity below 1, while alpha follows the
  // activity itself.
  const struct { float activity, dim; } kCases[] = {{0.5f, 0.5f}, {0, 0}, {-1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.activity);
    const ChromeColors dimmed = chrome_colors(theme, c.activity, false);
    EXPECT_FLOAT_EQ(dimmed.dim, c.dim);
    EXPECT_FLOAT_EQ(dimmed.focused_border.r, full.focused_border.r * 0.65f);
    EXPECT_FLOAT_EQ(dimmed.focused_border.a, full.focused_border.a * c.dim);
  }
  // With pane gaps on, a card without the cursor has half the border alpha that the focused border
  // has at full activity.
  EXPECT_FLOAT_EQ(chrome_colors(theme, 1, true).unfocused_border.a, full.focused_border.a / 2);
}

}  // namespace
}  // namespace korvo::gui
