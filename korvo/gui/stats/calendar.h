// korvo/gui/stats/calendar.h — day numbers (days since 1970-01-01) as proleptic Gregorian dates,
// the division that rounds toward minus infinity that turns seconds into hours and days, and the
// sum of counts that stops at the largest instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace korvo::gui::stats {

struct CivilDate {
  std::int32_t year = 1970;
  std::uint32_t month = 0;  // 0 for January
  std::uint32_t day = 1;    // of the month, from 1
};

CivilDate civil_from_days(std::int64_t day);
// The day number of the first of `month` (0 for January) of `year`.
std::int64_t days_from_civil(std::int32_t year, std::uint32_t month, std::uint32_t day);

// "Jan" to "Dec" for 0 to 11.
std::string_view month_abbreviation(std::uint32_t month);

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

}  // namespace korvo::gui::stats
