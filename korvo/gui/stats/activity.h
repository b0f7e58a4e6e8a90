// korvo/gui/stats/activity.h — the arithmetic of the statistics page's activity panels: the heat
// map's 52 weeks ending with today's, the shade level of a day, the columns that carry a month
// label, and the hour clock's fractions, busiest hour, hour names and tooltip lines. The panels
// (stats_activity.cpp) only lay these out.
//   const std::int64_t first = heat_first_day(stats.today);  // the Sunday of column 0
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/stats/usage_stats.h"

namespace korvo::gui::stats {

inline constexpr int kHeatWeeks = 52;

// 0 for Sunday to 6 for Saturday; day 0 was a Thursday.
int weekday(std::int64_t day);
// The Sunday that starts the first column, so that the last column is the week of `today`.
std::int64_t heat_first_day(std::int64_t today);
// 0 without turns, then 1 to 3 up to each threshold, 4 above the last.
std::uint32_t heat_level(std::uint64_t turns, const std::array<std::uint64_t, 3>& thresholds);
// The month (0 for January) whose label stands over each column, none for an empty slot: a
// column whose Sunday opens a new month, the first column only when its Sunday is day 1 to 7,
// and never within three columns of the previous label.
std::array<std::optional<std::uint32_t>, kHeatWeeks> month_label_columns(std::int64_t first);
// A day's tooltip lines: "{} turns" and "{} tokens", or "No activity".
std::vector<std::string> day_tooltip_lines(const DayTotals& day);

using HourCounts = std::array<std::uint64_t, 24>;
// Each hour's share of the busiest hour; all 0 without turns.
std::array<float, 24> hour_fractions(const HourCounts& hours);
// The first of equal maxima; none without turns.
std::optional<int> busiest_hour(const HourCounts& hours);
// "12 AM", "1 AM" … "11 AM", "12 PM" … "11 PM"; "–" for none.
std::string hour_label(std::optional<int> hour);
// "11 PM – 12 AM" for hour 23.
std::string hour_range_label(int hour);
// "{} turns", then "{:.1}% of the day" when the day has any turns.
std::vector<std::string> hour_tooltip_lines(const HourCounts& hours, int hour);

}  // namespace korvo::gui::stats
