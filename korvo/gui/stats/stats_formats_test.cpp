// korvo/gui/stats/stats_formats_test.cpp — the short counts, the costs, the day labels and the
// quartiles, each a table at its boundaries; the examples that the page's tiles and panels quote
// and those of the helpers must give the same texts.
#include "korvo/gui/stats/stats_formats.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>

#include "korvo/gui/stats/calendar.h"

namespace korvo::gui::stats {
namespace {

// Unit and decimals are chosen before the value is rounded for print: 9,999 is 9.999 thousand,
// below 10, so it keeps two decimals and reads 10.00K.
TEST(StatsFormats, CountsAreShortFromOneThousandAndFollowTheSizeNotTheRounding) {
  const struct {
    std::uint64_t n;
    const char* text;
  } kCases[] = {{0, "0"},           {999, "999"},         {1'000, "1.00K"},
                {1'234, "1.23K"},   {9'999, "10.00K"},    {12'345, "12.3K"},
                {123'456, "123K"},  {999'999, "1000K"},   {1'500'000, "1.50M"},
                {12'300'000, "12.3M"}, {2'000'000'000, "2.00B"}, {123'000'000'000, "123B"}};
  for (const auto& c : kCases) EXPECT_EQ(format_count(c.n), c.text) << c.n;
}

// Neighbours pin each switch: 4,999 plus the half cent is 9,999, short of a cent, while 5,000
// gives 10,000, one cent; 99,994,999 gives 99,999,999, the last sum written with cents. The
// largest input checks that adding the half cent does not wrap.
TEST(StatsFormats, CostsRoundHalfUpToTheCentAndGroupWholeDollars) {
  const struct {
    std::uint64_t micros;
    const char* text;
  } kCases[] = {{0, "$0.00"},
                {1, "<$0.01"},
                {4'999, "<$0.01"},
                {5'000, "$0.01"},
                {1'234'567, "$1.23"},
                {1'235'000, "$1.24"},
                {99'994'999, "$99.99"},
                {99'995'000, "$100"},
                {123'456'789, "$123"},
                {1'234'567'890, "$1,235"},
                {1'234'567'890'000, "$1,234,568"},
                {UINT64_MAX, "$18,446,744,073,710"}};
  for (const auto& c : kCases) EXPECT_EQ(format_cost(c.micros), c.text) << c.micros;
}

TEST(StatsFormats, DayLabelsNameTheYearOnlyOutsideTheReferencesYear) {
  // Months count from 0, so (2025, 2, 7) is March 7 and (2024, 11, 31) is December 31. Day 0 is
  // January 1, 1970, and earlier days are negative.
  const std::int64_t in_2025 = days_from_civil(2025, 5, 1);
  const struct {
    std::int64_t day;
    std::int64_t reference;
    const char* text;
  } kCases[] = {{0, in_2025, "Jan 1, 1970"},
                {days_from_civil(2025, 2, 7), in_2025, "Mar 7"},
                {days_from_civil(2024, 11, 31), in_2025, "Dec 31, 2024"},
                {days_from_civil(2024, 1, 29), days_from_civil(2024, 11, 31), "Feb 29"},
                {-1, 0, "Dec 31, 1969"}};
  for (const auto& c : kCases) EXPECT_EQ(day_label(c.day, c.reference), c.text) << c.day;
  EXPECT_EQ(month_label({.year = 2026, .month = 2}), "Mar 2026");
}

TEST(StatsFormats, CivilDatesRoundTripAcrossLeapYearsAndTheEpoch) {
  // Steps of 37 days land on varying days of the month from 1967 to 2188, which takes in 2100, a
  // century year without a leap day.
  for (std::int64_t day = -800; day < 80'000; day += 37) {
    const CivilDate d = civil_from_days(day);
    ASSERT_EQ(days_from_civil(d.year, d.month, d.day), day);
  }
  EXPECT_EQ(days_from_civil(2000, 2, 1) - days_from_civil(2000, 1, 28), 2);  // Feb 29, 2000
  // 1900 divides by 100 but not by 400, so March 1 follows February 28 directly.
  EXPECT_EQ(days_from_civil(1900, 2, 1) - days_from_civil(1900, 1, 28), 1);
}

TEST(Quartiles, ReadTheSortedTurnsOfDaysWithTurns) {
  auto days_of = [](std::initializer_list<std::uint64_t> turns) {
    DayMap days;
    std::int64_t day = 0;
    // Each value takes the next day, counted from 0. A 0 still makes an entry in the map, which is
    // how the cases get days without turns.
    for (auto t : turns) days[day++] = {t, 0};
    return days;
  };
  const struct {
    const char* what;
    DayMap days;
    std::array<std::uint64_t, 3> q;
  } kCases[] = {
      {"none", {}, {0, 0, 0}},
      {"only empty days", days_of({0, 0}), {0, 0, 0}},
      {"one day", days_of({7}), {7, 7, 7}},
      // n = 3: positions 0, 1 and 2 of 1, 3, 5.
      {"5, 1, 3", days_of({5, 1, 3}), {1, 3, 5}},
      {"1 to 4 among empty days", days_of({0, 1, 0, 2, 3, 4}), {2, 3, 4}},
  };
  // With n = 4 the positions are 1, 2 and 3, which hold 2, 3 and 4 once the empty days are left
  // out; with n = 1 all three positions are 0.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(quartiles(c.days), c.q);
  }
}

// The page's own statement of the money rule: 0 is $0.00, 1 to 4,999 "<$0.01", below 99,995,000
// dollars and cents rounded half up, from there whole dollars rounded half up from the rounded
// cents, with commas.
std::string money_as_the_page_states_it(std::uint64_t micros) {
  if (micros == 0) return "$0.00";
  if (micros <= 4'999) return "<$0.01";
  const std::uint64_t cents = (micros + 5'000) / 10'000;
  // This tests the unrounded cost where the helper tests the rounded one. Both switch at the same
  // input, since 99,995,000 plus 5,000 is 100,000,000.
  if (micros < 99'995'000) return fmt::format("${}.{:02}", cents / 100, cents % 100);
  std::string dollars = std::to_string((cents + 50) / 100);
  for (std::size_t i = dollars.size(); i > 3; i -= 3) dollars.insert(i - 3, ",");
  return "$" + dollars;
}

// Its statement of the count rule: K below 1,000,000, M below 1,000,000,000, else B.
std::string count_as_the_page_states_it(std::uint64_t n) {
  if (n < 1000) return std::to_string(n);
  const char unit = n < 1'000'000 ? 'K' : n < 1'000'000'000 ? 'M' : 'B';
  const double q = static_cast<double>(n) / (unit == 'K' ? 1e3 : unit == 'M' ? 1e6 : 1e9);
  const int decimals = q < 10 ? 2 : q < 100 ? 1 : 0;
  return fmt::format("{:.{}f}{}", q, decimals, unit);
}

TEST(StatsFormats, ThePagesStatementOfTheRulesAgreesWithTheHelpers) {
  // The fixed seed gives the same values on each run, so a mismatch can be repeated.
  std::mt19937_64 random(146);
  std::vector<std::uint64_t> values;
  for (std::uint64_t edge : {1'000ull, 4'999ull, 5'000ull, 999'999ull, 1'000'000ull,
                             99'994'999ull, 99'995'000ull, 999'999'999ull, 1'000'000'000ull}) {
    for (std::uint64_t d = 0; d < 3; ++d) values.insert(values.end(), {edge - d, edge + d});
  }
  // The shift by 0 to 59 bits spreads the values over all sizes; unshifted 64-bit numbers would
  // nearly all land in the billions and leave K, M and the cents barely tried.
  for (int i = 0; i < 20'000; ++i) values.push_back(random() >> (random() % 60));
  for (std::uint64_t v : values) {
    ASSERT_EQ(format_cost(v), money_as_the_page_states_it(v)) << v;
    ASSERT_EQ(format_count(v), count_as_the_page_states_it(v)) << v;
  }
}

}  // namespace
}  // namespace korvo::gui::stats
