/*
 * Converts between day numbers and calendar dates by splitting time into 400-year eras, the two
 * functions being inverses for valid dates. Inside, a year starts in March, so a leap day comes
 * last and January and February count to the year before.
 */
#include "korvo/gui/stats/calendar.h"

#include <array>

namespace korvo::gui::stats {

// The era-based conversions of Howard Hinnant's "chrono-Compatible Low-Level Date Algorithms".
CivilDate civil_from_days(std::int64_t day) {
  // Day 0 gives era 4, yoe 369, doy 306 and mp 10, hence d 1, m 1 and y 1970. floor_div keeps doe
  // from going negative for early days.
  const std::int64_t z = day + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<std::int32_t>(y), static_cast<std::uint32_t>(m - 1),
          static_cast<std::uint32_t>(d)};
}

std::int64_t days_from_civil(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  const std::int64_t m = static_cast<std::int64_t>(month) + 1;
  const std::int64_t y = static_cast<std::int64_t>(year) - (m <= 2 ? 1 : 0);
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::string_view month_abbreviation(std::uint32_t month) {
  static constexpr std::array<std::string_view, 12> kNames{
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The remainder keeps the index inside the array; 12 reads as "Jan".
  return kNames[month % 12];
}

}  // namespace korvo::gui::stats
