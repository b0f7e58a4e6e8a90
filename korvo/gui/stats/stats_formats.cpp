/*
 * Writes counts, costs, dates and months as display text and picks three turn levels out of a set
 * of days. The functions keep no state and can be called in any order. Counts are divided as
 * doubles, since they show two decimals at most; costs stay in integers, so the rounding at half a
 * cent is exact.
 */
#include "korvo/gui/stats/stats_formats.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "korvo/gui/stats/calendar.h"

namespace korvo::gui::stats {
namespace {

std::string with_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so the positions still to come stay valid: 1234567 gets a comma at 4,
  // then at 1. Stopping at 3 keeps 123 free of a leading comma.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

}  // namespace

std::string format_count(std::uint64_t n) {
  if (n < 1000) return std::to_string(n);
  double divisor = 1e9;
  char unit = 'B';
  if (n <= 999'999) {
    divisor = 1e3;
    unit = 'K';
  } else if (n <= 999'999'999) {
    divisor = 1e6;
    unit = 'M';
  }
  const double v = static_cast<double>(n) / divisor;
  if (v < 10) return fmt::format("{:.2f}{}", v, unit);
  if (v < 100) return fmt::format("{:.1f}{}", v, unit);
  return fmt::format("{:.0f}{}", v, unit);
}

std::string format_cost(std::uint64_t micros) {
  constexpr std::uint64_t kHalfCent = 5000;
  // Near the top of the range the sum would wrap round to a tiny cost, so it stops at the maximum.
  const std::uint64_t r = micros > std::numeric_limits<std::uint64_t>::max() - kHalfCent
                              ? std::numeric_limits<std::uint64_t>::max()
                              : micros + kHalfCent;
  if (micros != 0 && r < 10'000) return "<$0.01";
  if (r <= 99'999'999) return fmt::format("${}.{:02}", r / 1'000'000, (r / 10'000) % 100);
  // Rounds the rounded cents: 123,457 cents plus 50, divided by 100, is $1,235.
  return "$" + with_thousands((r / 10'000 + 50) / 100);
}

std::string day_label(std::int64_t day, std::int64_t reference) {
  const CivilDate date = civil_from_days(day);
  const std::string_view month = month_abbreviation(date.month);
  if (date.year == civil_from_days(reference).year) return fmt::format("{} {}", month, date.day);
  return fmt::format("{} {}, {}", month, date.day, date.year);
}

std::string month_label(const MonthUsage& month) {
  return fmt::format("{} {}", month_abbreviation(month.month), month.year);
}

std::array<std::uint64_t, 3> quartiles(const DayMap& days) {
  std::vector<std::uint64_t> turns;
  for (const auto& [day, totals] : days) {
    if (totals.turns != 0) turns.push_back(totals.turns);
  }
  if (turns.empty()) return {0, 0, 0};
  std::sort(turns.begin(), turns.end());
  const std::size_t n = turns.size();
  const std::size_t last = n - 1;
  return {turns[std::min(last, n / 4)], turns[std::min(last, n / 2)],
          turns[std::min(last, 3 * n / 4)]};
}

}  // namespace korvo::gui::stats
