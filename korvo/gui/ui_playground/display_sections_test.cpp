// The playground's display sections in the harness at chosen interface font sizes: the gauges
// and meters, the tiles, heat cells and ranked rows, the dial and the chart with their tooltips,
// and the inert empty-state buttons.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <string>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/playground_test_page.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window.h"

namespace korvo::gui::ui_playground {
namespace {

using testing::DisplayPage;

// At interface size 13 the ring is 13 + 3 = 16 px and its caption 13 - 2 = 11. The meter would be
// 13 - 7 = 6 px high but stops at the lower limit of 8.
TEST(PlaygroundDisplay, GaugesAndMetersFollowTheirTables) {
  DisplayPage p(13);
  // These names are the ones in kGauges and have to be changed together with it.
  for (const char* name : {"unknown", "empty", "partial", "warning", "full"}) {
    SCOPED_TRACE(name);
    const QRectF ring = p.bounds(std::string("pg-gauge-") + name);
    EXPECT_FLOAT_EQ(ring.width(), 16);
    EXPECT_FLOAT_EQ(ring.height(), 16);
    EXPECT_FLOAT_EQ(p.text_size(std::string("pg-gauge-") + name + "-caption"), 11);
  }
  EXPECT_EQ(p.t.text("pg-gauge-unknown-caption"), "\u2013/1M");
  const style::Theme theme = style::default_theme();
  for (const char* warn : {"pg-gauge-warning-caption", "pg-gauge-full-caption"}) {
    const korvo_ui::Style* s = p.t.window().painted_style_of(warn);
    // Stops the test when the element was not painted or has no colour of its own, since the next
    // line dereferences both.
    ASSERT_TRUE(s && s->text.color);
    EXPECT_EQ(*s->text.color, style::to_hsla(theme.alert)) << warn;
  }
  // The id ends in the meter's full label. The width is kMeterWidth, which does not depend on the
  // font size.
  const QRectF meter = p.bounds("pg-meter-91% \u00b7 compact soon");
  EXPECT_FLOAT_EQ(meter.width(), 160);
  EXPECT_FLOAT_EQ(meter.height(), 8);
  EXPECT_FLOAT_EQ(p.bounds("pg-meter-unknown").height(), 8);
}

TEST(PlaygroundDisplay, TheMeterFillAndTheRingArcsInTheirColours) {
  DisplayPage p(13);
  // Scrolled into view before the image is taken, because pixels can be read only where the
  // element was painted.
  p.reveal("pg-gauge-full");
  // Drawn at scale 1 so that the coordinates from bounds() can be used as pixel positions
  // directly.
  const QImage image = p.t.render_image(1.0, Qt::black);
  const style::Theme theme = style::default_theme();
  // Each channel may be off by up to 23 of 255, which leaves room for blended edge pixels and
  // still tells the alert colour from the track.
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
  };
  const QColor alert = QColor::fromRgbF(theme.alert.r, theme.alert.g, theme.alert.b);
  // The full ring's stroke at twelve o'clock is alert; the empty one's is not.
  const QRectF full = p.bounds("pg-gauge-full");
  EXPECT_TRUE(near(image.pixelColor(QPoint(int(full.center().x()), int(full.top()) + 1)), alert));
  const QRectF empty = p.bounds("pg-gauge-empty");
  EXPECT_FALSE(
      near(image.pixelColor(QPoint(int(empty.center().x()) + 2, int(empty.top()) + 1)), alert));
  // The warning meter is alert up to 91 % of its track, the track after it.
  const QRectF bar = p.bounds("pg-meter-91% \u00b7 compact soon");
  const int y = int(bar.center().y());
  // The track is 160 px wide, so the fill ends at about 145.6. The two samples lie at about 142
  // and 150, one on each side of that edge.
  EXPECT_TRUE(near(image.pixelColor(QPoint(int(bar.left() + 0.89 * bar.width()), y)), alert));
  EXPECT_FALSE(near(image.pixelColor(QPoint(int(bar.left() + 0.94 * bar.width()), y)), alert));
}

TEST(PlaygroundDisplay, TilesCellsAndRanks) {
  DisplayPage p(13);
  // Returns -1 for an element that was not painted, so that a missing tile cannot pass for one
  // without a border.
  const auto right_border = [&](const char* id) {
    const korvo_ui::Style* s = p.t.window().painted_style_of(id);
    return s ? s->border_widths.right : -1.0f;
  };
  EXPECT_EQ(right_border("pg-tile-agents"), 1);
  EXPECT_EQ(right_border("pg-tile-blocked"), 1);
  EXPECT_EQ(right_border("pg-tile-spend"), 0);
  for (int level = 0; level <= 4; ++level) {
    const QRectF cell = p.bounds("pg-heat-" + std::to_string(level));
    EXPECT_FLOAT_EQ(cell.width(), 12);
    EXPECT_FLOAT_EQ(cell.height(), 12);
  }
  // 13 + 327, the size charts_content asks for.
  EXPECT_FLOAT_EQ(p.bounds("pg-clock").width(), 340);
  // The second ranked bar is 54 % filled once its fill has glided in.
  p.reveal("pg-heat-0");
  // Sixty steps of 16 ms make 960 ms. A draw follows each step so that the animation moves on
  // frame by frame as it would on screen.
  for (int i = 0; i < 60; ++i) {
    p.t.advance(std::chrono::milliseconds(16));
    p.t.draw();
  }
  // Heat level 0 is muted at 16 %, level 4 the full accent.
  const QImage image = p.t.render_image(1.0, Qt::black);
  const style::Theme theme = style::default_theme();
  const QColor top = image.pixelColor(p.bounds("pg-heat-4").center().toPoint());
  EXPECT_NEAR(top.redF(), theme.accent.r, 0.02);
  EXPECT_NEAR(top.greenF(), theme.accent.g, 0.02);
  EXPECT_NEAR(top.blueF(), theme.accent.b, 0.02);
  const QColor low = image.pixelColor(p.bounds("pg-heat-0").center().toPoint());
  // The expected colour is worked out by ordinary blending: the panel counts for 1 - a and the
  // muted colour for a. With an opaque muted colour, a is 0.16 and the panel makes up the other 84
  // %.
  const float a = theme.muted.a * 0.16f;  // over the card's panel fill
  EXPECT_NEAR(low.greenF(), theme.panel.g * (1 - a) + theme.muted.g * a, 0.02);
  EXPECT_NEAR(low.blueF(), theme.panel.b * (1 - a) + theme.muted.b * a, 0.02);
  // The path leads to the element inside the row that carries the same id, which is the bar. The
  // row's own bounds would make the fractions below refer to the wrong width.
  const QRectF bar = p.bounds("pg-rank-b/pg-rank-b");
  const auto lit = [&](double at) {
    const QColor c = image.pixelColor(QPoint(int(bar.left() + at * bar.width()), int(bar.center().y())));
    return std::abs(c.blueF() - theme.accent.b) < 0.05 && std::abs(c.redF() - theme.accent.r) < 0.05;
  };
  // The fill ends at 0.54, so the samples sit 4 hundredths before and after it. They would notice
  // a fill that is still gliding or one that shows the wrong share.
  EXPECT_TRUE(lit(0.50));
  EXPECT_FALSE(lit(0.58));
  EXPECT_TRUE(p.t.bounds("pg-rank-a"));
  EXPECT_TRUE(p.t.bounds("pg-rank-b"));
}

TEST(PlaygroundDisplay, TheDialAndTheChartShowTooltipsAndTheEmptyStateButtonsDoNothing) {
  DisplayPage p(13);
  p.reveal("pg-clock");
  // Hit areas count from 0, so 14 is the 2 PM hour at the peak of the dial and 0 is the first day
  // on the chart.
  for (const char* hit : {"korvo-clock-hit-14", "korvo-line-hit-0"}) {
    p.t.hover(hit);
    // Just past the tooltip delay; the hover alone does not show anything yet.
    p.t.advance(korvo_ui::kTooltipDelay + std::chrono::milliseconds(50));
    EXPECT_TRUE(p.t.window().tooltip_bounds().has_value()) << hit;
    // Takes the pointer off the hit area and draws, so that the tooltip of the dial is not
    // mistaken for that of the chart in the next round.
    p.t.mouse_move_to(QPointF(2, 2));
    p.t.draw();
  }
  p.reveal("playground-empty-install");
  // The disabled "Installing…" keeps its look under the pointer.
  const QRectF installing = p.bounds("playground-empty-installing");
  // Close to the left edge to miss the label, and at half height to miss the rounded corners, so
  // the pixel shows the button's plain fill.
  const QPoint inside(int(installing.left()) + 3, int(installing.center().y()));
  const QColor resting = p.t.render_image(1.0, Qt::black).pixelColor(inside);
  p.t.hover("playground-empty-installing");
  // Gives a hover tint time to appear; comparing at once could miss one that fades in.
  p.t.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(p.t.render_image(1.0, Qt::black).pixelColor(inside), resting);
  // Read before the first click, because all three buttons are held to the same unchanged text.
  const std::string before = p.t.text("korvo-ui-playground-status").value_or("");
  for (const char* id : {"playground-empty-install", "playground-empty-installing",
                         "playground-empty-recheck"}) {
    p.t.click(id);
    p.t.draw();
    EXPECT_EQ(p.t.text("korvo-ui-playground-status"), before) << id;
  }
}

TEST(PlaygroundDisplay, TheSidebarToggleTurnsTheChevronAndTheAddButtonReports) {
  DisplayPage p(13);
  p.reveal("pg-section-toggle");
  // Cuts out only the chevron's pixels, so nothing else that changes on the page can affect the
  // comparison.
  const auto chevron = [&] {
    return p.t.render_image(1.0, Qt::black).copy(p.bounds("pg-section-chevron").toRect());
  };
  const QImage open = chevron();
  const std::string before = p.t.text("korvo-ui-playground-status").value_or("");
  p.t.click("pg-section-toggle");
  p.t.draw();
  EXPECT_TRUE(p.view->state.workspaces_collapsed);
  // No time is advanced after the click, so the turned chevron has to show on the very next draw.
  EXPECT_NE(chevron(), open);
  EXPECT_TRUE(p.t.bounds("pg-workspace-selected") && p.t.bounds("pg-workspace") &&
              p.t.bounds("pg-agent-row"))
      << "the rows stay while collapsed";
  p.t.click("pg-section-toggle");
  p.t.draw();
  // Opening again must give back exactly the first picture, not merely a similar one.
  EXPECT_EQ(chevron(), open);
  // Two toggles have left the status alone. This has to be checked before the add button, which
  // does write to it.
  EXPECT_EQ(p.t.text("korvo-ui-playground-status"), before);
  p.t.click("pg-section-add");
  p.t.draw();
  EXPECT_EQ(p.t.text("korvo-ui-playground-status"), "Add workspace");
}

TEST(PlaygroundDisplay, TheQrCodeCarriesTheSeventyCharacterPairingLink) {
  const std::string link = demo_pairing_link();
  EXPECT_EQ(link.size(), 70u);
  EXPECT_TRUE(link.starts_with("korvo://pair/"));
  EXPECT_EQ(link.substr(45, 6), "?code=");
  DisplayPage p(13);
  EXPECT_TRUE(p.t.bounds("pg-qr"));
  EXPECT_TRUE(p.t.bounds("pg-tree-readme"));
}

TEST(PlaygroundDisplay, TheConfirmButtonArmsAndDisarmsTheRemove) {
  DisplayPage p(13);
  p.reveal("pg-confirm");
  const style::Theme theme = style::default_theme();
  // The steps build on each other: the first click arms the button and the second, on the armed
  // button, cancels. Status, label and colour are compared after each, so the order of the table
  // matters.
  const struct {
    const char* status;
    const char* label;
    style::Rgba color;
  } kSteps[] = {{"Remove armed", "Confirm", theme.alert},
                {"Remove cancelled", "Remove", theme.muted}};
  EXPECT_EQ(p.t.text("pg-confirm-label"), "Remove");
  for (const auto& step : kSteps) {
    p.t.click("pg-confirm");
    p.t.draw();
    EXPECT_EQ(p.t.text("korvo-ui-playground-status"), step.status);
    EXPECT_EQ(p.t.text("pg-confirm-label"), step.label);
    const korvo_ui::Style* s = p.t.window().painted_style_of("pg-confirm-label");
    ASSERT_TRUE(s && s->text.color);
    EXPECT_EQ(*s->text.color, style::to_hsla(step.color));
  }
}

TEST(PlaygroundDisplay, TabGlyphsStackUpToThreeAndSquareOffWithTheRadius) {
  // The radius is not part of the page but a setting of the style code, so it is set before the
  // page is built and put back to the default at the end.
  style::set_corner_radius(0, false);
  DisplayPage p(13);
  p.reveal("pg-tab-glyph-3");
  const QImage image = p.t.render_image(1.0, Qt::black);
  // Both cut-outs come from the same render, and comparing two images covers their size as well as
  // every pixel.
  const QImage three = image.copy(p.bounds("pg-tab-glyph-2").toRect());
  const QImage five = image.copy(p.bounds("pg-tab-glyph-3").toRect());
  EXPECT_EQ(three, five) << "a count of 5 looks like 3";
  EXPECT_EQ(p.bounds("pg-tab-glyph-2").width(), 34);
  // With the radius at 0 the avatar's corner pixel is its fill; the count badge stays round.
  const korvo_ui::Style* avatar = p.t.window().painted_style_of("pg-avatar");
  const korvo_ui::Style* badge = p.t.window().painted_style_of("pg-count-badge");
  ASSERT_TRUE(avatar && badge);
  EXPECT_EQ(avatar->radii.top_left, 0);
  // The badge has a fixed radius large enough to round it fully, so the setting does not reach it,
  // while the avatar's radius follows the setting down to 0.
  EXPECT_EQ(badge->radii.top_left, 9999);
  style::set_corner_radius(style::kDefaultCornerRadius, false);
}

TEST(PlaygroundDisplay, TheMiniaturesAreInertAndSquareOffWithTheRadius) {
  style::set_corner_radius(0, false);
  DisplayPage p(13);
  const std::string before = p.t.text("korvo-ui-playground-status").value_or("");
  // Each miniature is scrolled into view and clicked in turn. The status has to keep the text it
  // had before the first of them.
  for (const char* id : {"pg-palette", "pg-folder-picker", "pg-picker-open", "pg-status-notice",
                         "pg-tooltip-card", "pg-shortcut-chip"}) {
    SCOPED_TRACE(id);
    p.reveal(id);
    p.t.click(id);
    p.t.draw();
    EXPECT_EQ(p.t.text("korvo-ui-playground-status"), before);
    const korvo_ui::Style* s = p.t.window().painted_style_of(id);
    ASSERT_TRUE(s);
    // This is the radius set at the top of the test, so a miniature with a fixed rounding of its
    // own would fail here.
    EXPECT_EQ(s->radii.top_left, 0);
  }
  // At interface size 13 the title's placeholder has the full 13 px and the line's is 1 px lower.
  EXPECT_FLOAT_EQ(p.bounds("playground-skeleton-title").height(), 13);
  EXPECT_FLOAT_EQ(p.bounds("playground-skeleton-line").height(), 12);
  style::set_corner_radius(style::kDefaultCornerRadius, false);
}

TEST(PlaygroundDisplay, TypeSamplesIconTilesAndTheWiderSectionCard) {
  DisplayPage p(13);
  // The sizes expected at interface size 13: the body text has just that size, the label is 2
  // below it and the headline 9 above.
  const struct {
    const char* id;
    float size;
  } kSamples[] = {{"pg-type-headline", 22}, {"pg-type-title", 15}, {"pg-type-label", 11},
                  {"pg-type-body", 13},     {"pg-type-muted", 12}, {"pg-type-branch", 12}};
  for (const auto& c : kSamples) EXPECT_FLOAT_EQ(p.text_size(c.id), c.size) << c.id;
  int tiles = 0;
  // Count the tiles: every element of the gallery row whose id names a tile.
  for (const char* name :
       {"arrow-up", "chevron-down", "chevron-right", "circle", "clock", "cloud",
        "corner-down-right", "cpu", "external-link", "forward", "ethernet-port", "folder",
        "folder-git", "activity", "gauge", "house", "layout-panel-left", "list-checks", "monitor",
        "panel-left", "plus", "server", "settings", "workflow", "x", "agent: claude",
        "agent: codex", "agent: gemini", "agent: pi", "agent: cursor", "agent: bot"}) {
    // The ids are built from the names in the list, so a tile that is missing or renamed lowers
    // the count.
    if (p.t.bounds(std::string("pg-icon-tile-") + name)) ++tiles;
  }
  // 25 icons and 6 agents.
  EXPECT_EQ(tiles, 31);
  EXPECT_FLOAT_EQ(p.text_size("pg-icon-label-cpu"), 9);
  // With 1 rem at 16 px this is 24 + 32 + 2 = 58 px. The last 2 are the card's left and right
  // borders.
  EXPECT_NEAR(p.bounds("pg-section-card").width() - p.bounds("pg-icons").width(), 24 + 2 * 16 + 2,
              0.01)
      << "24 px wider than a demo card, whose content sits inside 1 rem of padding and a border";
}

TEST(PlaygroundDisplay, TheTerminalFontChangesOnlyTheMonospaceSample) {
  DisplayPage p(13);
  // Taken before the change, as the position and height that the body sample must keep.
  const QRectF body = p.bounds("pg-type-body");
  // Works on a copy: the new size takes effect only through set(), and the view is then notified
  // and drawn so that the sizes read below are the new ones.
  settings::Settings s = p.view->settings.get();
  s.terminal_font_size = 20;
  p.view->settings.set(s);
  p.view.notify();
  p.t.draw();
  EXPECT_FLOAT_EQ(p.text_size("pg-type-mono"), 20);
  // Position and height are compared along with the text size, so a larger monospace sample may
  // not push the body text around either.
  EXPECT_EQ(p.bounds("pg-type-body").topLeft(), body.topLeft());
  EXPECT_EQ(p.bounds("pg-type-body").height(), body.height());
  EXPECT_FLOAT_EQ(p.text_size("pg-type-body"), 13);
}

// At 9 the heat cell gets exactly 9 - 1 = 8. For the others the sum falls below the limit and 8 is
// used instead: 9 - 2 = 7 for the caption and the label, and 9 - 7 = 2 for the meter.
TEST(PlaygroundDisplay, AtNineTheSmallSizesStayAtEight) {
  DisplayPage p(9);
  EXPECT_FLOAT_EQ(p.bounds("pg-heat-0").width(), 8);
  EXPECT_FLOAT_EQ(p.text_size("pg-gauge-full-caption"), 8);
  EXPECT_FLOAT_EQ(p.bounds("pg-meter-60%").height(), 8);
  EXPECT_FLOAT_EQ(p.text_size("pg-type-label"), 8);
  EXPECT_FLOAT_EQ(p.text_size("pg-icon-label-cpu"), 8);
}

}  // namespace
}  // namespace korvo::gui::ui_playground
