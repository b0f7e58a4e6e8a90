// korvo/gui/stats/stats_activity.cpp — the ACTIVITY and PROMPTS BY HOUR panels: the heat map of
// the last 52 weeks with its month and weekday labels and legend, and the hour clock with its
// caption. The arithmetic lives in activity.h; the tooltips are built only when one shows.
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "korvo/gui/stats/activity.h"
#include "korvo/gui/stats/calendar.h"
#include "korvo/gui/stats/stats_formats.h"
#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/clock_face.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

constexpr std::string_view kClockCaption =
    "Model turns by hour of your day, in this computer's time zone.";

// The cell side, the gap and the month row's height of interface font size f.
struct HeatSizes {
  // These defaults are what heat_sizes returns for a font size of 8.
  float cell = 8;
  float gap = 8;
  float month_row = 11.2f;
};
// At font size 13 the cell is 11, the gap 8 and the month row 15.4. The lower bound of 8 holds the
// cell up to size 10 and the gap up to size 18.
HeatSizes heat_sizes(float f) {
  const float cell = std::max(f - 2, 8.0f);
  return {cell, std::max(f - 10, 8.0f), 1.4f * cell};
}

Element muted_label(const StatsLook& look, std::string text, float size) {
  return div()
      .text_size(px(size))
      .text_color(to_hsla(look.theme.muted))
      .whitespace_nowrap()
      .child(korvo_ui::text(std::move(text)));
}

// The tooltip of one day, made on hover from the day's totals.
korvo_ui::Element day_tooltip(const std::shared_ptr<const style::Theme>& theme, float size,
                              std::int64_t day, std::int64_t today, DayTotals totals,
                              korvo_ui::Window& window) {
  // The lines take the muted colour here, while the day's label goes in separately as the
  // tooltip's heading argument.
  std::vector<style::TooltipLine> lines;
  for (std::string& line : day_tooltip_lines(totals)) {
    lines.push_back({std::move(line), theme->muted});
  }
  // tooltip_view returns a builder, which is called at once with the window to get the element.
  return style::tooltip_view(*theme, size, day_label(day, today), std::move(lines))(window);
}

Element weekday_labels(const StatsLook& look, const HeatSizes& s, float text) {
  // The top padding equals the month row and the gap under it in the grid, 15.4 + 8 at font size
  // 13, so that row 0 starts level with the first cells. A change to the grid's gap or month row
  // must be made here too.
  Element column = div().flex().flex_col().gap(px(s.gap)).pt(px(s.month_row + s.gap));
  for (int row = 0; row < 7; ++row) {
    // Row 0 is Sunday. Rows without a name still get an element of cell height, otherwise the
    // named ones would slide up.
    const char* name = row == 1 ? "Mon" : row == 3 ? "Wed" : row == 5 ? "Fri" : "";
    column.child(muted_label(look, name, text)
                     .id(fmt::format("korvo-stats-weekday-{}", row))
                     .h(px(s.cell))
                     .flex()
                     .items_center());
  }
  return column;
}

Element month_row(const StatsLook& look, const HeatSizes& s, std::int64_t first, float text) {
  Element row = div().flex().flex_row().gap(px(s.gap)).h(px(s.month_row));
  for (const auto& month : month_label_columns(first)) {
    // Each slot is as wide as a week's column and may not shrink, so the months stay above their
    // weeks. A month's name is wider than the slot and runs on over the following ones, which
    // works because muted_label does not wrap.
    Element slot = div().w(px(s.cell)).flex_shrink_0();
    if (month) slot.child(muted_label(look, std::string(month_abbreviation(*month)), text));
    row.child(std::move(slot));
  }
  return row;
}

}  // namespace

Element render_heat_map(const StatsLook& look, const UsageStats& stats) {
  const HeatSizes s = heat_sizes(look.ui_size);
  const style::TextScale scale = style::text_scale_for(look.ui_size);
  // The tooltips are built on hover, after this call has returned, so they share one copy of the
  // theme instead of referring to look.
  const auto theme = std::make_shared<const style::Theme>(look.theme);
  const std::int64_t today = stats.today;
  const std::int64_t first = heat_first_day(today);
  // Takes the whole map, including days that the grid does not draw.
  const auto thresholds = quartiles(stats.days);

  Element weeks = div().flex().flex_row().gap(px(s.gap));
  // The map is sorted and the loops visit days in rising order, so one iterator moving forward
  // finds every day without a lookup per cell. Visiting the days in another order would break
  // this.
  auto next = stats.days.lower_bound(first);
  for (int column = 0; column < kHeatWeeks; ++column) {
    Element week = div().flex().flex_col().gap(px(s.gap));
    for (int k = 0; k < 7; ++k) {
      // Columns are weeks and rows are weekdays: column 2, row 3 is first + 17.
      const std::int64_t day = first + 7 * column + k;
      // Ends the last week early, so later days get no cell even if the map holds them.
      if (day > today) break;
      while (next != stats.days.end() && next->first < day) ++next;
      // A day missing from the map counts as zero turns and still gets a cell and a tooltip.
      const DayTotals totals =
          next != stats.days.end() && next->first == day ? next->second : DayTotals{};
      // The day number makes the id unique and lets a cell be found by its date.
      week.child(style::heat_cell(fmt::format("korvo-stats-day-{}", day),
                                  heat_level(totals.turns, thresholds), look.theme, s.cell)
                     .tooltip([theme, size = scale.fourth, day, today, totals](
                                  korvo_ui::Window& w) {
                       return day_tooltip(theme, size, day, today, totals, w);
                     }));
    }
    weeks.child(std::move(week));
  }
  Element grid = div()
                     .flex()
                     .flex_col()
                     .gap(px(s.gap))
                     .child(month_row(look, s, first, scale.fifth))
                     .child(std::move(weeks));
  Element legend = div().flex().flex_row().items_center().gap(px(s.gap)).child(
      muted_label(look, "Less", scale.fifth));
  // Uses the same cells as the grid, one for each of the levels 0 to 4.
  for (std::uint32_t level = 0; level <= 4; ++level) {
    legend.child(style::heat_cell(fmt::format("korvo-stats-legend-{}", level), level, look.theme,
                                  s.cell));
  }
  legend.child(muted_label(look, "More", scale.fifth));
  // The weekday labels sit in the scrolling row with the grid and move with it; the legend is
  // outside and stays in place.
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .w_full()
      .child(div()
                 .id("korvo-stats-heat-scroll")
                 .flex()
                 .flex_row()
                 .gap(rem(0.5))
                 .w_full()
                 .overflow_x_scroll()
                 .child(weekday_labels(look, s, scale.fifth))
                 .child(std::move(grid)))
      .child(std::move(legend));
}

Element render_hour_clock(const StatsLook& look, const UsageStats& stats) {
  const style::TextScale scale = style::text_scale_for(look.ui_size);
  const auto theme = std::make_shared<const style::Theme>(look.theme);
  // Copied once and shared by the 24 tooltip builders, which may run after stats has changed or
  // gone.
  const auto hours = std::make_shared<const HourCounts>(stats.clock);
  std::vector<style::SharedTooltip> tips;
  tips.reserve(24);
  for (int h = 0; h < 24; ++h) {
    // The hour is captured by value, since a reference to the loop variable would dangle by the
    // time of the hover.
    tips.push_back(std::make_shared<const style::TooltipBuilder>(
        [theme, hours, h, size = scale.fourth](korvo_ui::Window& w) {
          std::vector<style::TooltipLine> lines;
          for (std::string& line : hour_tooltip_lines(*hours, h)) {
            lines.push_back({std::move(line), theme->muted});
          }
          return style::tooltip_view(*theme, size, hour_range_label(h), std::move(lines))(w);
        }));
  }
  // At font size 13 the clock is 340 wide.
  const float width = std::max(look.ui_size + 327, 8.0f);
  // The caption sets normal wrapping again because muted_label turns it off, and the sentence may
  // be wider than the panel.
  return div()
      .flex()
      .flex_col()
      .items_center()
      .gap(rem(0.75))
      .w_full()
      .child(style::clock_face("korvo-stats-clock", look.theme,
                               {scale.first, scale.fourth, scale.fifth}, hour_fractions(stats.clock),
                               {hour_label(busiest_hour(stats.clock)), "busiest hour"},
                               {hour_label(0), hour_label(12), hour_label(23)}, tips, width))
      .child(muted_label(look, std::string(kClockCaption), scale.fourth)
                 .id("korvo-stats-clock-caption")
                 .whitespace_normal());
}

}  // namespace korvo::gui::stats
