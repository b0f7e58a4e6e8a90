// korvo/gui/stats/stats_activity_test.cpp — the ACTIVITY and PROMPTS BY HOUR panels in a test
// window: the grid's cells end with today whatever the days map holds, the weekday labels stand
// beside their rows, a day's tooltip, the legend, and the clock's busiest hour, highlighted dot
// and hour tooltips with and without turns.
#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/stats/activity.h"
#include "korvo/gui/stats/calendar.h"
#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::stats {
namespace {

using namespace std::chrono_literals;

// 2026-03-07, a Saturday.
const std::int64_t kSaturday = days_from_civil(2026, 2, 7);

// Draws both panels from stats in one window. A test fills stats first and then calls draw(),
// after which it can look up elements by id.
struct ActivityFixture {
  korvo_ui::TestWindow t{QSizeF(1400, 700)};
  style::Theme theme = style::default_theme();
  UsageStats stats;

  explicit ActivityFixture(std::int64_t today) { stats.today = today; }
  void draw() {
    // The callback holds this and reads theme and stats at render time, so the fixture has to stay
    // in place while the window is in use.
    t.set_root_render([this](korvo_ui::Window&) {
      const StatsLook look{theme, 13};
      return korvo_ui::div()
          .size_full()
          .flex()
          .flex_col()
          .child(render_heat_map(look, stats))
          .child(render_hour_clock(look, stats));
    });
    t.draw();
  }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }
  std::string day_id(std::int64_t day) const { return "korvo-stats-day-" + std::to_string(day); }
  std::string tooltip_of(std::string_view id) {
    // Moves the pointer to an empty corner and draws first, so that a tooltip from an earlier call
    // is not read again.
    t.mouse_move_to(QPointF(1, 690));
    t.draw();
    t.hover(id);
    t.advance(korvo_ui::kTooltipDelay + 50ms);
    return t.text("korvo-tooltip").value_or("<none>");
  }
};

TEST(HeatMap, CellsRunFromTheFirstSundayToTodayAndNeverPastIt) {
  // A Saturday fills the last column and the Sunday after it opens a new one with a single cell,
  // which are the two extremes of that column.
  for (std::int64_t today : {kSaturday, kSaturday + 1}) {
    ActivityFixture f(today);
    // Tomorrow gets the larger totals, and its entry must still not add a cell.
    f.stats.days = {{today + 1, {9, 9}}, {today, {1, 1}}};
    f.draw();
    const std::int64_t first = heat_first_day(today);
    EXPECT_FALSE(f.has(f.day_id(first - 1)));
    EXPECT_TRUE(f.has(f.day_id(first)));
    EXPECT_TRUE(f.has(f.day_id(today)));
    EXPECT_FALSE(f.has(f.day_id(today + 1))) << "a day after today, though the map holds it";
    // The last column starts with its Sunday at the top row.
    const std::int64_t last_sunday = first + 7 * (kHeatWeeks - 1);
    EXPECT_NEAR(f.t.bounds(f.day_id(last_sunday))->top(), f.t.bounds(f.day_id(first))->top(),
                0.01);
    for (int level = 0; level <= 4; ++level) {
      EXPECT_TRUE(f.has("korvo-stats-legend-" + std::to_string(level)));
    }
  }
}

TEST(HeatMap, WeekdayLabelsLineUpWithTheirRows) {
  ActivityFixture f(kSaturday);
  f.draw();
  const std::int64_t first = heat_first_day(kSaturday);
  // The first day is a Sunday, so first + row is the cell of that row in the first column.
  for (int row = 0; row < 7; ++row) {
    const auto label = f.t.bounds("korvo-stats-weekday-" + std::to_string(row));
    const auto cell = f.t.bounds(f.day_id(first + row));
    ASSERT_TRUE(label && cell) << row;
    EXPECT_NEAR(label->center().y(), cell->center().y(), 0.5) << row;
  }
  EXPECT_EQ(f.t.text("korvo-stats-weekday-1"), "Mon");
  EXPECT_EQ(f.t.text("korvo-stats-weekday-3"), "Wed");
  EXPECT_EQ(f.t.text("korvo-stats-weekday-5"), "Fri");
  // An unnamed weekday has an element with empty text, which holds its place in the column.
  EXPECT_EQ(f.t.text("korvo-stats-weekday-0"), "");
}

TEST(HeatMap, ADaysTooltipNamesItsTurnsAndTokensOrNoActivity) {
  ActivityFixture f(kSaturday);
  f.stats.days = {{kSaturday - 2, {3, 45'600}}};
  f.draw();
  // The tooltip's texts are joined without a separator: "Mar 5", "3 turns" and "45.6K tokens".
  EXPECT_EQ(f.tooltip_of(f.day_id(kSaturday - 2)), "Mar 53 turns45.6K tokens");
  EXPECT_EQ(f.tooltip_of(f.day_id(kSaturday - 1)), "Mar 6No activity");
  // Months count from 0, so 11 is December. A day of another year has the year in its label.
  const std::int64_t last_year = days_from_civil(2025, 11, 31);
  EXPECT_EQ(f.tooltip_of(f.day_id(last_year)), "Dec 31, 2025No activity");
}

TEST(HourClock, WithoutTurnsEveryHourSaysZeroAndNoneIsBusiest) {
  ActivityFixture f(kSaturday);
  f.draw();
  const std::string clock = f.t.text("korvo-stats-clock").value_or("");
  // With all hours at zero a dash stands where the hour would be, directly followed by the
  // caption.
  EXPECT_NE(clock.find("–busiest hour"), std::string::npos) << clock;
  EXPECT_TRUE(f.has("korvo-clock-hit-23"));
  // The last hour ends at 12 AM, so the label has to wrap past midnight.
  EXPECT_EQ(f.tooltip_of("korvo-clock-hit-23"), "11 PM – 12 AM0 turns");
  EXPECT_EQ(f.t.text("korvo-stats-clock-caption"),
            "Model turns by hour of your day, in this computer's time zone.");
}

TEST(HourClock, TiedHoursNameTheEarlierAndHighlightTheLater) {
  ActivityFixture f(kSaturday);
  // Hours 9 and 15 tie at 6 turns: the text in the clock names 9 AM, while the highlight goes to
  // 15.
  f.stats.clock[9] = 6;
  f.stats.clock[15] = 6;
  f.stats.clock[11] = 3;
  f.draw();
  const std::string clock = f.t.text("korvo-stats-clock").value_or("");
  EXPECT_NE(clock.find("9 AMbusiest hour"), std::string::npos) << clock;
  // The highlighted dot is the accent at full opacity; the other's is translucent.
  const QImage image = f.t.render_image();
  // Samples the pixel at the centre of the hour's hit area, where its dot is drawn.
  auto alpha_at = [&](std::string_view id) {
    const QPoint p = f.t.center_of(id).toPoint();
    return image.pixelColor(p).alpha();
  };
  EXPECT_EQ(alpha_at("korvo-clock-hit-15"), 255);
  EXPECT_LT(alpha_at("korvo-clock-hit-9"), 200);
  // 3 of 6 + 6 + 3 = 15 turns is 20.0%; the share is absent from the tooltip when there are no
  // turns at all.
  EXPECT_EQ(f.tooltip_of("korvo-clock-hit-11"), "11 AM – 12 PM3 turns20.0% of the day");
}

}  // namespace
}  // namespace korvo::gui::stats
