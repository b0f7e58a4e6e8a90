// korvo/gui/stats/stats_formats.h — how the statistics write their figures: short counts (999,
// 1.00K, 12.3K, 1000K, 1.50M, 2.00B), costs from micro-dollars ($0.00, "<$0.01", $99.99, $1,235),
// day labels ("Mar 7", or "Dec 31, 2024" in another year), and the quartiles of the days' turns
// that shade the heat map.
//   tile.value(format_count(tokens));  tile.detail(format_cost(all_time) + " all time");
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "korvo/gui/stats/usage_stats.h"

namespace korvo::gui::stats {

// Below 1000 the number; else K, M or B by the size of `n` (not of the rounded quotient, so
// 999,999 is 1000K) with two decimals below 10, one below 100, none above.
std::string format_count(std::uint64_t n);

// Rounded half up to the cent; a cost below half a cent but not 0 is "<$0.01"; from $100 whole
// dollars with a comma every three digits.
std::string format_cost(std::uint64_t micros);

// "{month} {day}" when `day` falls in the year of `reference`, else "{month} {day}, {year}".
std::string day_label(std::int64_t day, std::int64_t reference);

// "Mar 2026".
std::string month_label(const MonthUsage& month);

// The turns of the days that have any, sorted, n of them, read at min(n − 1, n/4), min(n − 1,
// n/2) and min(n − 1, 3n/4); all 0 without such days.
std::array<std::uint64_t, 3> quartiles(const DayMap& days);

}  // namespace korvo::gui::stats
