/*
 * Turns day numbers and turn counts into what the activity panels show: grid position, shade,
 * month labels, hour shares and texts. Days are whole numbers counted from 1970-01-01, and the
 * functions keep no state. The heat map's functions build on heat_first_day, whose Sunday is what
 * month_label_columns expects.
 */
#include "korvo/gui/stats/activity.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/stats/calendar.h"
#include "korvo/gui/stats/stats_formats.h"

namespace korvo::gui::stats {

// Day 0 gives 4, Thursday. Days before it need the floored remainder: day -5 gives 6, where %
// would give -1.
int weekday(std::int64_t day) { return static_cast<int>(floor_mod(day + 4, 7)); }

// 357 is 51 weeks of 7 days, the columns before today's.
std::int64_t heat_first_day(std::int64_t today) { return today - weekday(today) - 357; }

// Thresholds must ascend, as the first one not exceeded wins: with {2, 3, 4}, 2 turns give 1, 4
// give 3 and 5 give 4.
std::uint32_t heat_level(std::uint64_t turns, const std::array<std::uint64_t, 3>& thresholds) {
  if (turns == 0) return 0;
  for (std::uint32_t i = 0; i < thresholds.size(); ++i) {
    if (turns <= thresholds[i]) return i + 1;
  }
  return 4;
}

std::array<std::optional<std::uint32_t>, kHeatWeeks> month_label_columns(std::int64_t first) {
  std::array<std::optional<std::uint32_t>, kHeatWeeks> labels{};
  std::optional<int> last_labelled;
  std::uint32_t previous_month = 0;
  for (int column = 0; column < kHeatWeeks; ++column) {
    const CivilDate sunday = civil_from_days(first + 7 * column);
    // Column 0 has no column before it to compare with, so the day of the month decides.
    const bool starts = column == 0 ? sunday.day <= 7 : sunday.month != previous_month;
    // Updated before the skip below, so a month passed over once is not labelled in a later
    // column.
    previous_month = sunday.month;
    if (!starts || (last_labelled && column - *last_labelled < 3)) continue;
    labels[static_cast<std::size_t>(column)] = sunday.month;
    last_labelled = column;
  }
  return labels;
}

// Turns alone decide: a day with tokens but no turns still reads "No activity".
std::vector<std::string> day_tooltip_lines(const DayTotals& day) {
  if (day.turns == 0) return {"No activity"};
  return {fmt::format("{} turns", day.turns), fmt::format("{} tokens", format_count(day.tokens))};
}

std::array<float, 24> hour_fractions(const HourCounts& hours) {
  std::array<float, 24> out{};
  const std::uint64_t max = *std::ranges::max_element(hours);
  // Avoids dividing zero by zero.
  if (max == 0) return out;
  for (std::size_t h = 0; h < hours.size(); ++h) {
    out[h] = static_cast<float>(static_cast<double>(hours[h]) / static_cast<double>(max));
  }
  return out;
}

std::optional<int> busiest_hour(const HourCounts& hours) {
  const auto top = std::ranges::max_element(hours);  // the first of equal maxima
  if (*top == 0) return std::nullopt;
  return static_cast<int>(top - hours.begin());
}

std::string hour_label(std::optional<int> hour) {
  if (!hour) return "–";
  // Hours outside 0 to 23 wrap, so 24 reads "12 AM".
  const int h = floor_mod(*hour, 24);
  return fmt::format("{} {}", h % 12 == 0 ? 12 : h % 12, h < 12 ? "AM" : "PM");
}

std::string hour_range_label(int hour) {
  return fmt::format("{} – {}", hour_label(hour), hour_label((hour + 1) % 24));
}

std::vector<std::string> hour_tooltip_lines(const HourCounts& hours, int hour) {
  const std::uint64_t count = hours[static_cast<std::size_t>(floor_mod(hour, 24))];
  std::vector<std::string> lines{fmt::format("{} turns", format_count(count))};
  std::uint64_t total = 0;
  for (std::uint64_t n : hours) total = saturating_add(total, n);
  // Without turns the share would be a division by zero, so the line is left out.
  if (total != 0) {
    lines.push_back(fmt::format("{:.1f}% of the day", static_cast<double>(count) * 100.0 /
                                                         static_cast<double>(total)));
  }
  return lines;
}

}  // namespace korvo::gui::stats
