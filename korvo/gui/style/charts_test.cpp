// korvo/gui/style/charts_test.cpp — the QR code, progress ring, line chart, hour arc chart,
// statistics cells and dot grid: geometry as tables, pixels from rendered frames, and the QR
// code read back by a real scanner.
#include <gtest/gtest.h>

#include <QtGui/QPainter>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/clock_face.h"
#include "korvo/gui/style/dot_grid.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/line_chart.h"
#include "korvo/gui/style/progress_ring.h"
#include "korvo/gui/style/qr_code.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui::style {
namespace {

using internal::color_at;
using korvo_ui::px;

// A theme whose roles are told apart by one channel each.
Theme chart_theme() {
  // Roles not set below, such as fg, keep their default colours.
  Theme t = default_theme();
  t.accent = Rgba{1, 0, 0, 1};
  t.alert = Rgba{0, 1, 0, 1};
  t.muted = Rgba{0, 0, 1, 1};
  t.border = Rgba{1, 1, 0, 1};
  return t;
}

// The bounds leave room for antialiasing: (210, 50, 50) passes, (180, 0, 0) does not. Alpha is not
// looked at.
bool reddish(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// Runs a program and gives what it wrote to standard output.
std::string output_of(const std::string& command) {
  // Stays empty when the pipe cannot be opened or the program prints nothing. The exit status is
  // dropped, so a tool that is not installed shows up as a failed comparison in the test.
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

// Inside single quotes a shell takes each character literally. A single quote cannot stand there
// itself, so it closes the quotes, adds an escaped quote and opens them again: it's becomes
// 'it'\''s'.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Both tests that call an outside tool encode this text. Its ? and & mean something to a shell, so
// it has to be quoted on a command line.
constexpr const char* kPairingLink =
    "korvo://pair?ticket=endpointaeiqcaaaaaaaabbaxy5hzwbr2s4lbnwk4tcl4&name=studio";

TEST(QrCode, RenderedCodeScansBackAsTheSameText) {
  korvo_ui::TestWindow t(QSizeF(320, 320));
  t.set_root_render([](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(qr_code(kPairingLink, 300));
  });
  // The 300 px code leaves part of the 320 px window bare. White there gives the scanner light
  // surroundings instead of transparent pixels.
  const QImage image = t.render_image(1.0, Qt::white);
  // Has to live until the scan is done, since the tool opens the image by its path.
  korvo_testing::TempDir dir;
  const std::string png = (dir.path() / "qr.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(png)));
  // With --raw the tool prints the decoded data without a type prefix, and -q drops its status
  // lines. The newline it ends with is taken off below before the comparison.
  std::string text = output_of("zbarimg --raw -q " + shell_quoted(png));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  EXPECT_EQ(text, kPairingLink);
}

// Checks the encoder module by module against a second implementation at error correction level M,
// so version, mask and data must all agree.
TEST(QrCode, ModuleGridEqualsTheQrencodeTool) {
  auto modules = qr_encode(kPairingLink);
  ASSERT_TRUE(modules);
  // The tool draws each module as two characters with a four-module margin.
  std::istringstream lines(
      output_of(std::string("qrencode -l M -t ASCII ") + shell_quoted(kPairingLink)));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    // Margin rows hold no # and fall away here. The row count is then compared with the encoder's
    // width, which would expose a row dropped by mistake.
    if (line.find('#') != std::string::npos) rows.push_back(line);
  }
  ASSERT_EQ(static_cast<int>(rows.size()), modules->width);
  for (int r = 0; r < modules->width; ++r) {
    for (int c = 0; c < modules->width; ++c) {
      // Four margin modules of two characters each come to 8, so column 3 is read at index 14.
      const auto at = static_cast<std::size_t>(8 + 2 * c);
      // Ends the test before a short row could be read past its end.
      ASSERT_LT(at, rows[static_cast<std::size_t>(r)].size());
      EXPECT_EQ(rows[static_cast<std::size_t>(r)][at] == '#', modules->at(r, c))
          << "row " << r << " column " << c;
    }
  }
}

TEST(QrCode, GeometryFollowsTheModuleCount) {
  auto modules = qr_encode("hi");
  ASSERT_TRUE(modules);
  // The geometry counts six modules more than the code itself has, here 27 in all.
  const int c = modules->width + 6;  // 21 + 6
  struct Case {
    float size;
    int module_px, side_px;
  } cases[] = {
      {10, 1, c},                                 // smaller than the square: one pixel per module
      {static_cast<float>(c * 3 + 2), 3, c * 3},  // not a multiple: never larger than asked
      {static_cast<float>(c * 4), 4, c * 4},
  };
  for (const auto& k : cases) {
    // With 27 modules, 10 px is less than a pixel each, so the module stays at 1 and the side
    // grows to 27. 83 px gives three whole pixels and a side of 81, and 108 px gives exactly four.
    const QrGeometry g = qr_geometry(modules, k.size);
    EXPECT_EQ(g.modules, c);
    EXPECT_EQ(g.module_px, k.module_px) << k.size;
    EXPECT_EQ(g.side_px, k.side_px) << k.size;
  }
  // Too long for any version: a blank square of seven modules.
  EXPECT_FALSE(qr_encode(std::string(4000, 'x')));
  // 70 px over seven modules is 10 px each, so nothing is lost to rounding.
  const QrGeometry blank = qr_geometry(std::nullopt, 70);
  EXPECT_EQ(blank.modules, 7);
  EXPECT_EQ(blank.side_px, 70);
}

TEST(QrCode, SquareFollowsTheCornerRadiusSetting) {
  for (float radius : {0.0f, 12.0f}) {
    // The radius is a setting shared by the whole process, so it is set before the window renders.
    set_corner_radius(radius, false);
    korvo_ui::TestWindow t(QSizeF(200, 200));
    // 135 px over 27 modules is 5 px each, so the square fills the size it is given without a
    // rest.
    t.set_root_render(
        [](korvo_ui::Window&) { return korvo_ui::div().size_full().child(qr_code("hi", 135)); });
    const QImage im = t.render_image();
    // With radius 0 the corner pixel belongs to the square and is opaque; at 12 the rounding cuts
    // it away.
    EXPECT_EQ(color_at(im, 0, 0).alpha() == 255, radius == 0) << radius;
    // Midway along the top edge, where the rounding does not reach, and inside the outermost 5 px
    // module.
    EXPECT_EQ(color_at(im, 67, 1), QColor(Qt::white));  // quiet zone
  }
  // Puts the shared setting back for the tests that follow. The checks above do not abort, so this
  // runs even when one fails.
  set_corner_radius(kDefaultCornerRadius, false);
}

TEST(ProgressRing, GeometryTable) {
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  // The stroke is a seventh of the size but no less than 1.75, and the radius runs along its
  // middle. 14 gives 2 and (14 - 2) / 2 = 6; 7 would give 1, takes 1.75 and so has (7 - 1.75) / 2
  // = 2.625.
  struct Case {
    std::optional<float> percent;
    float size, angle, stroke, radius;
  } cases[] = {
      {std::nullopt, 14, 0, 2, 6}, {-5, 14, 0, 2, 6},      {0, 7, 0, 1.75f, 2.625f},
      {0.1f, 14, 0.14f, 2, 6},  // any positive progress shows at least 0.14 rad
      {50, 28, kTau / 2, 4, 12},   {100, 28, kTau, 4, 12}, {250, 28, kTau, 4, 12},
  };
  for (const auto& k : cases) {
    const RingGeometry g = ring_geometry(k.percent, k.size);
    // No percent, a negative one and 0 all give no arc, and 250 stops at the full turn. 0.1
    // percent would be about 0.0063 rad, so the minimum decides in that row.
    EXPECT_NEAR(g.angle, k.angle, 1e-5) << k.percent.value_or(-1);
    EXPECT_FLOAT_EQ(g.stroke, k.stroke);
    EXPECT_FLOAT_EQ(g.radius, k.radius);
  }
}

// A 100 px ring at the window's origin: centre (50, 50), stroke 14.29, radius 42.86.
QImage ring_image(std::optional<float> percent, bool alert = false) {
  korvo_ui::TestWindow t(QSizeF(120, 120));
  const Theme theme = chart_theme();
  t.set_root_render([=](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(progress_ring("ring", percent, alert, theme, 100));
  });
  return t.render_image();
}

// The pixel at `angle` radians clockwise from twelve o'clock, in the middle of the stroke.
QColor ring_pixel(const QImage& im, double angle) {
  const double r = (100 - 100.0 / 7) / 2;
  // y grows downwards, so the cosine is subtracted: angle 0 reads the pixel (50, 7) and a quarter
  // turn reads (93, 50).
  return color_at(im, static_cast<int>(std::lround(50 + r * std::sin(angle))),
                  static_cast<int>(std::lround(50 - r * std::cos(angle))));
}

TEST(ProgressRing, HalfEndsAtSixOClock) {
  const QImage im = ring_image(50);
  // Row 93, the middle of the stroke at six o'clock. The probes keep two or three pixels away from
  // x = 50, where the arc's end may be blended with the track.
  const int bottom = static_cast<int>(std::lround(50 + (100 - 100.0 / 7) / 2));
  EXPECT_TRUE(reddish(color_at(im, 52, bottom)));   // the arc's last pixels, right of six
  EXPECT_FALSE(reddish(color_at(im, 47, bottom)));  // the track only, left of it
  // Three o'clock lies in the filled half, nine o'clock in the empty one.
  EXPECT_TRUE(reddish(ring_pixel(im, std::numbers::pi / 2)));
  EXPECT_FALSE(reddish(ring_pixel(im, 3 * std::numbers::pi / 2)));
}

TEST(ProgressRing, TinyProgressDrawsTheMinimumArc) {
  const QImage im = ring_image(0.1f);
  // 0.07 is the middle of the 0.14 rad minimum arc, and 0.3 is well past its end.
  EXPECT_TRUE(reddish(ring_pixel(im, 0.07)));
  EXPECT_FALSE(reddish(ring_pixel(im, 0.3)));
  const QImage none = ring_image(0);
  EXPECT_FALSE(reddish(ring_pixel(none, 0.07)));
  EXPECT_GT(ring_pixel(none, 0.07).blue(), 0);  // the faint track is there
}

TEST(ProgressRing, AlertDrawsTheArcInAlert) {
  // At 75 percent the arc runs from twelve to nine o'clock, so three o'clock is inside it. In
  // chart_theme alert is pure green and accent pure red, so one pixel tells them apart.
  const QColor c = ring_pixel(ring_image(75, true), std::numbers::pi / 2);
  EXPECT_GT(c.green(), 200);
  EXPECT_LT(c.red(), 60);
}

TEST(ProgressRing, RepaintsOnlyWhenItsValueChanges) {
  korvo_ui::TestWindow t(QSizeF(120, 120));
  const Theme theme = chart_theme();
  float percent = 40;
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(progress_ring("ring", percent, false, theme, 100));
  });
  QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Brings the image up to date, so that the calls below report only what changed since.
  t.repaint_damage(image);
  // Asks for a new frame with the same value. The ring is built again, yet no area may be reported
  // as damaged.
  t.window().request_frame();
  EXPECT_TRUE(t.repaint_damage(image).isEmpty());
  // The render callback holds percent by reference, so the next frame sees 41.
  percent = 41;
  t.window().request_frame();
  EXPECT_FALSE(t.repaint_damage(image).isEmpty());
}

TEST(LineChart, CurveStaysInThePlotAndIsFlatAtTheExtremes) {
  const QRectF plot(10, 20, 200, 100);
  const std::array<float, 4> values{0, 1, 1, 0};
  // Four samples share 200 px, 50 px each, and sit in the middle of their columns, the first 25 px
  // in. One pixel stays free at the top and bottom, so values from 0 to 1 span y = 119 up to y =
  // 21.
  const auto pts = chart_points(values, plot);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_DOUBLE_EQ(pts[0].y(), 20 + 99);  // 0 on the bottom grid line
  EXPECT_DOUBLE_EQ(pts[1].y(), 21);       // 1 one pixel below the top
  EXPECT_DOUBLE_EQ(pts[0].x(), 10 + 25);
  const auto segments = chart_segments(pts);
  ASSERT_EQ(segments.size(), 3u);
  for (const auto& s : segments) {
    // A cubic curve stays within the hull of its end and control points, so control points inside
    // the plot keep the whole curve inside.
    for (QPointF q : {s.control1, s.control2}) {
      EXPECT_GE(q.y(), 21);
      EXPECT_LE(q.y(), 119);
    }
  }
  // Between the two equal samples the curve is a straight flat line.
  EXPECT_DOUBLE_EQ(segments[1].control1.y(), 21);
  EXPECT_DOUBLE_EQ(segments[1].control2.y(), 21);
  EXPECT_DOUBLE_EQ(segments[0].control2.y(), 21);  // arrives flat at the peak
}

TEST(LineChart, ValuesOutsideTheRangeAreClamped) {
  const std::array<float, 3> values{-2, 7, std::nanf("")};
  const auto pts = chart_points(values, QRectF(0, 0, 30, 2));
  for (const auto& p : pts) EXPECT_DOUBLE_EQ(p.y(), 1);  // a 2 px plot maps all onto y + 1
  // With 50 px the two ends come apart: -2 counts as 0 and lands on 49, 7 counts as 1 and lands on
  // 1, and NaN is placed like 0.
  const auto tall = chart_points(values, QRectF(0, 0, 30, 50));
  EXPECT_DOUBLE_EQ(tall[0].y(), 49);
  EXPECT_DOUBLE_EQ(tall[1].y(), 1);
  EXPECT_DOUBLE_EQ(tall[2].y(), 49);
}

// The chart 400 px wide, 100 px high; the plot's bounds come from the harness.
struct ChartFixture {
  korvo_ui::TestWindow t{QSizeF(400, 160)};
  std::vector<float> values;
  std::vector<SharedTooltip> tips;
  QRectF plot;

  // The render callback reads values and tips through this, so both are filled before the first
  // draw and the fixture must not move. The tooltip count is separate from the values so that the
  // two can differ in length.
  explicit ChartFixture(std::vector<float> v, std::size_t tooltip_count) : values(std::move(v)) {
    for (std::size_t i = 0; i < tooltip_count; ++i) {
      tips.push_back(std::make_shared<const TooltipBuilder>(
          [](korvo_ui::Window&) { return korvo_ui::text("tip"); }));
    }
    const Theme theme = chart_theme();
    // The theme is a local of the constructor, so the callback takes its own copy.
    t.set_root_render([this, theme](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(line_chart(
          "chart", theme, text_scale_for(13), values, "1.2B", {"Mon", "Sun"}, tips, 100));
    });
    // Drawn here so that tests can ask for bounds straight away.
    t.draw();
  }
};

TEST(LineChart, EmptySeriesDrawsOnlyTheGrid) {
  // Three tooltips but no values: not even the first hover column may appear.
  ChartFixture f({}, 3);
  EXPECT_FALSE(f.t.bounds("korvo-line-hit-0"));
  const QImage im = f.t.render_image();
  auto chart = f.t.bounds("chart");
  ASSERT_TRUE(chart);
  // Count the grid lines as runs of painted rows (the middle one may straddle two rows).
  int grid_lines = 0, other = 0;
  bool in_line = false;
  // Walks down one column of the plot, x = 200, which is clear of the axis labels on the left.
  for (int y = 0; y < 100; ++y) {
    const QColor c = color_at(im, 200, y);
    const bool grid = c.alpha() > 0 && c.red() > 200 && c.green() > 200 && c.blue() < 60;
    // A run of rows counts once, at its first row, so a line spread over two rows is not taken for
    // two.
    if (grid && !in_line) ++grid_lines;
    in_line = grid;
    // Painted pixels that are not in the border colour would be a curve or a fill, which an empty
    // series must not have.
    if (!grid && c.alpha() > 0) ++other;
  }
  EXPECT_EQ(grid_lines, 3);
  EXPECT_EQ(other, 0);
}

TEST(LineChart, HoverColumnsFollowTheShorterOfValuesAndTooltips) {
  // Two tooltips for four values: columns 0 and 1 exist, column 2 does not.
  ChartFixture f({0.2f, 0.4f, 0.6f, 0.8f}, 2);
  auto first = f.t.bounds("korvo-line-hit-0");
  auto second = f.t.bounds("korvo-line-hit-1");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(f.t.bounds("korvo-line-hit-2"));
  EXPECT_NEAR(first->width(), second->width(), 0.01);
  EXPECT_NEAR(first->height(), 100, 0.01);
}

TEST(LineChart, SamplesNeverLeaveThePlot) {
  ChartFixture f({0, 1, 1, 0}, 0);
  const QImage im = f.t.render_image();
  auto chart = f.t.bounds("chart");
  ASSERT_TRUE(chart);
  // The plot starts after the axis column (3 × 11 px) and the 8 px gap.
  const int plot_left = static_cast<int>(chart->x() + 33 + 8);
  for (int y = 0; y < im.height(); ++y) {
    for (int x = 0; x < im.width(); ++x) {
      // In this theme red is the accent, so the red pixels are those of the drawn series.
      if (!reddish(color_at(im, x, y))) continue;
      EXPECT_GE(x, plot_left);
      EXPECT_LT(y, 100);
    }
  }
  // The plot is about 400 - 41 = 359 px wide, so 180 is close to its middle, between the two
  // samples of 1. The curve runs there one pixel below the top.
  EXPECT_TRUE(reddish(color_at(im, plot_left + 180, 1)));  // the flat top between the peaks
}

TEST(ClockFace, GeometryAtThreeHundredPixels) {
  const ClockGeometry g = clock_geometry(300, 11);
  EXPECT_FLOAT_EQ(g.radius, 139);
  // 24 hours on a half circle have 23 gaps between them, so neighbours are pi * 139 / 23 = 18.99
  // px apart along the arc. That spacing is the least width of a hit area.
  EXPECT_NEAR(g.hit_min, std::numbers::pi * 139 / 23, 1e-4);
  EXPECT_NEAR(g.hit_min, 18.99, 0.01);
  const Theme theme = chart_theme();
  // Doubled to compare diameters: 4.8 px for a value of 0 and 18 px for a value of 1.
  EXPECT_FLOAT_EQ(2 * hour_dot(theme, 300, 0, false).radius, 4.8f);
  EXPECT_FLOAT_EQ(2 * hour_dot(theme, 300, 1, true).radius, 18);
  EXPECT_EQ(hour_dot(theme, 300, 0, false).color, theme.muted.with_alpha_scaled(0.28f));
}

TEST(ClockFace, PeakIsTheLaterOfEqualMaxima) {
  std::array<float, 24> values{};
  // All zeros means that there is no peak, which is not the same as a peak at hour 0.
  EXPECT_FALSE(peak_hour(values));
  values[3] = 0.7f;
  values[9] = 0.7f;
  values[5] = 0.2f;
  // Hours 3 and 9 tie at 0.7 and the later one wins; the smaller value at 5 plays no part.
  EXPECT_EQ(peak_hour(values), 9);
}

TEST(ClockFace, HitAreasCarryTheirHoursAndNeverNarrowerThanTheSpacing) {
  korvo_ui::TestWindow t(QSizeF(320, 240));
  std::array<float, 24> values{};
  values[12] = 1;
  // Just three tooltips for 24 hours: the areas of hours 12 and 23 must be there all the same.
  std::vector<SharedTooltip> tips(3, std::make_shared<const TooltipBuilder>(
                                         [](korvo_ui::Window&) { return korvo_ui::text("3"); }));
  const Theme theme = chart_theme();
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(clock_face("clock", theme, {16, 11, 11}, values,
                                                        {"1,204", "prompts"}, {"0h", "12h", "23h"},
                                                        tips, 300));
  });
  t.draw();
  for (int h : {0, 12, 23}) {
    auto b = t.bounds("korvo-clock-hit-" + std::to_string(h));
    ASSERT_TRUE(b) << h;
    // The spacing of 18.99 less a small margin for rounding.
    EXPECT_GE(b->width(), 18.98);
  }
  // Hour 0 sits at the left end of the arc, on the centre line.
  auto left = t.bounds("korvo-clock-hit-0");
  // Has to be worked out for the same 300 px as the chart drawn above.
  const ClockGeometry g = clock_geometry(300, 11);
  EXPECT_NEAR(left->center().x(), g.cx - g.radius, 0.01);
  EXPECT_NEAR(left->center().y(), g.cy, 0.01);
}

TEST(ClockFace, TheHoursAtTheArcsEndsShowTheirTooltipsUnderTheCentredLines) {
  korvo_ui::TestWindow t(QSizeF(320, 240));
  std::array<float, 24> values{};
  std::vector<SharedTooltip> tips;
  for (int h = 0; h < 24; ++h) {
    // Each tooltip shows its own hour, so the text tells which area answered the pointer.
    tips.push_back(std::make_shared<const TooltipBuilder>([h](korvo_ui::Window&) {
      return korvo_ui::div().id("tip").child(korvo_ui::text(std::to_string(h)));
    }));
  }
  const Theme theme = chart_theme();
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(clock_face("clock", theme, {16, 11, 11}, values,
                                                        {"–", "busiest hour"}, {"a", "b", "c"},
                                                        tips, 300));
  });
  t.draw();
  for (int h : {0, 1, 22, 23}) {
    // Takes the pointer to the window's lower right corner first, beyond the chart's 300 px, so
    // that each hour starts with a fresh hover.
    t.mouse_move_to(QPointF(310, 230));
    t.draw();
    t.hover("korvo-clock-hit-" + std::to_string(h));
    // The tooltip opens after a delay, so the clock goes 50 ms beyond it.
    t.advance(korvo_ui::kTooltipDelay + std::chrono::milliseconds(50));
    EXPECT_EQ(t.text("tip"), std::to_string(h));
  }
}

TEST(StatCells, HeatColoursByLevel) {
  const Theme theme = chart_theme();
  EXPECT_EQ(heat_color(theme, 0), theme.muted.with_alpha_scaled(0.16f));
  EXPECT_EQ(heat_color(theme, 2), theme.accent.with_alpha_scaled(0.52f));
  // From level 4 upwards the colour is the full accent, so a larger level cannot run past the
  // scale.
  for (std::uint32_t level : {4u, 5u, 100u}) EXPECT_EQ(heat_color(theme, level), theme.accent);
}

TEST(StatCells, HeatCellRadiusAndMetricCellsShareTheRow) {
  set_corner_radius(12, false);
  korvo_ui::TestWindow t(QSizeF(600, 200));
  const Theme theme = chart_theme();
  // The two cells differ widely in content, one holding a single digit and the other a detail of
  // 300 characters, so equal widths cannot come from the text.
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div()
        .size_full()
        .flex()
        .flex_col()
        .child(korvo_ui::div()
                   .id("cells")
                   .flex()
                   .flex_row()
                   .w(px(600))
                   .child(metric_cell(theme, text_scale_for(13), "TOKENS", "1", theme.fg, "short")
                              .id("a"))
                   .child(metric_cell(theme, text_scale_for(13), "COST", "$12,345.67", theme.fg,
                                      std::string(300, 'x'))
                              .id("b")))
        .child(heat_cell("pg-heat-1", 4, theme, 8))
        .child(rank_row("rank", theme, text_scale_for(13), "claude", "42%", 0.5f));
  });
  t.draw();
  // Equal shares whatever the content, and the long detail stays on one line.
  EXPECT_NEAR(t.bounds("a")->width(), t.bounds("b")->width(), 0.5);
  // A detail that wrapped would make its cell taller than one holding a short word.
  EXPECT_NEAR(t.bounds("a")->height(), t.bounds("b")->height(), 0.5);
  auto heat = t.bounds("pg-heat-1");
  ASSERT_TRUE(heat);
  // A flex column stretches a child without a width across its full 600 px; the cell must keep its
  // own 8.
  EXPECT_EQ(heat->width(), 8);
  set_corner_radius(kDefaultCornerRadius, false);
}

TEST(StatCells, TheTileStripBordersItsBottomAndLeftAndTheCellsTheirRight) {
  korvo_ui::TestWindow t(QSizeF(600, 200));
  const Theme theme = chart_theme();
  t.set_root_render([&](korvo_ui::Window&) {
    return tile_strip(theme).id("strip").w(px(600)).child(
        metric_cell(theme, text_scale_for(13), "AGENTS", "04", theme.accent, "live").id("cell"));
  });
  t.draw();
  const korvo_ui::Style* strip = t.window().painted_style_of("strip");
  const korvo_ui::Style* cell = t.window().painted_style_of("cell");
  // Both pointers are read below, so the test must stop here if either element was not painted.
  ASSERT_TRUE(strip && cell);
  // The sides are shared out so that no line is drawn twice: each cell brings the line on its
  // right, and the strip adds just the bottom and the left edge.
  EXPECT_EQ(strip->border_widths.bottom, 1);
  EXPECT_EQ(strip->border_widths.left, 1);
  EXPECT_EQ(strip->border_widths.top, 0);
  EXPECT_EQ(strip->border_widths.right, 0);
  EXPECT_EQ(cell->border_widths.right, 1);
  EXPECT_EQ(strip->border_hsla, to_hsla(theme.border));
}

TEST(DotGrid, FirstDotIsTheGridPointBeforeTheVisibleCorner) {
  const QRectF canvas(0, 0, 2000, 2000);
  // 50 / 24 is a little over 2, so the first grid point is 2 * 24 = 48. It lies just outside the
  // visible area, but its dot can reach into it.
  EXPECT_EQ(dot_grid_origin(canvas, QRectF(50, 50, 300, 300), 24), QPointF(48, 48));
  // The visible area begins before the canvas does, so the origin stays at the canvas corner
  // instead of going back to -48.
  EXPECT_EQ(dot_grid_origin(canvas, QRectF(-30, -30, 300, 300), 24), QPointF(0, 0));

  QImage im(200, 200, QImage::Format_ARGB32_Premultiplied);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setClipRect(QRectF(49, 49, 100, 100));
  dot_grid_paint(p, canvas, korvo_ui::hsla(0, 0, 1, 1), 24);
  // The painter has to finish before the image's pixels are read.
  p.end();
  EXPECT_GT(color_at(im, 49, 49).alpha(), 0);  // the dot at (48, 48), seen through the clip
  // The next grid point on both axes, 3 * 24 = 72; the probe at 60 lies midway between two dots.
  EXPECT_GT(color_at(im, 72, 72).alpha(), 0);
  EXPECT_EQ(color_at(im, 60, 60).alpha(), 0);
  EXPECT_EQ(color_at(im, 47, 47).alpha(), 0);  // outside the clip
}

TEST(DotGrid, WithoutAClipOnlyTheDevicesPartIsPainted) {
  for (qreal dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    // The image is sized in device pixels: at a ratio of 2 it has 400 by 200 of them but still
    // covers 200 by 100 logical units, so both rounds expect the same rectangles.
    QImage im(static_cast<int>(200 * dpr), static_cast<int>(100 * dpr),
              QImage::Format_ARGB32_Premultiplied);
    im.setDevicePixelRatio(dpr);
    QPainter p(&im);
    p.translate(-1000, -500);  // a canvas scrolled far into itself
    // The area is given in the painter's own coordinates, where the shift puts the device's top
    // left corner at (1000, 500).
    EXPECT_EQ(painted_area(p), QRectF(1000, 500, 200, 100));
    p.setClipRect(QRectF(1010, 510, 20, 20));
    // The clip lies wholly inside the device's part, so it comes back unchanged.
    EXPECT_EQ(painted_area(p), QRectF(1010, 510, 20, 20));
  }
}

}  // namespace
}  // namespace korvo::gui::style
