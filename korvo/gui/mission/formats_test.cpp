/*
 * Checks the short-text functions in two ways: tables of hand-picked inputs at the limits where
 * the output changes form, and seeded random values compared with the C library. The tables pin
 * exact texts, so a change of wording or rounding has to be made here too. The random tests
 * rebuild the expected text on their own, without calling the code under test.
 */
#include "korvo/gui/mission/formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace korvo::gui {
namespace {

// 1250 and 1350 show the rounding: 1.25 is exact in binary and the tie goes to the even digit,
// 1.2, while the double nearest 1.35 lies slightly above it and gives 1.4.
TEST(FormatCount, RoundsLikePrintfWithoutCarryingIntoTheNextUnit) {
  const struct {
    std::uint64_t n;
    const char* text;
  } kCases[] = {{0, "0"},
                {999, "999"},
                {1000, "1.0k"},
                {1234, "1.2k"},
                {1250, "1.2k"},
                {1350, "1.4k"},
                {999500, "999.5k"},
                {999999, "1000.0k"},
                {1000000, "1.0M"},
                {123456789, "123.5M"},
                {UINT64_MAX, "18446744073709.6M"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(format_count(c.n), c.text);
  }
}

// printf's "%.1f" is the reference for the rounding of every value above 999.
TEST(FormatCount, AgreesWithPrintfOnSeededValues) {
  // A fixed seed gives the same values on each run, so a failure can be repeated. The values run
  // from 1000 to 5000999 and so cover both "k" and "M".
  std::mt19937_64 random(65);
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t n = 1000 + random() % 5000000;
    // Has to use the same limit as format_count, or values near a million would be expected in the
    // wrong unit.
    const bool millions = n > 999999;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.1f%s",
                  static_cast<double>(n) / (millions ? 1000000.0 : 1000.0), millions ? "M" : "k");
    ASSERT_EQ(format_count(n), expected) << n;
  }
}

TEST(ModelShortName, FirstKnownWordIgnoringAsciiCaseElseTheTextUnchanged) {
  const struct {
    const char* model;
    const char* short_name;
  } kCases[] = {{"claude-opus-4-1", "opus"},
                {"Claude-3-5-Sonnet", "sonnet"},
                {"GPT-5-Codex", "gpt-5"},
                {"gpt-4o-mini", "gpt-4o"},
                {"o3-pro", "o3"},
                {"o1-preview", "o1"},
                {"gpt-4.1", "gpt-4.1"},
                {"Gemini-2.5-Pro", "Gemini-2.5-Pro"},
                {"ÖPUS", "ÖPUS"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(model_short_name(c.model), c.short_name);
  }
}

// With now fixed at 1000, the pairs sit on both sides of each limit: 4599 is 3599 seconds away and
// gives 59 minutes, 4600 is 3600 away and gives one hour.
TEST(FormatDueIn, LargestWholeUnitRoundedDown) {
  const struct {
    std::uint64_t due;
    const char* text;
  } kCases[] = {{1000, "due"},    {900, "due"},    {1059, "in <1m"},  {1060, "in 1m"},
                {4599, "in 59m"}, {4600, "in 1h"}, {87399, "in 23h"}, {87400, "in 1d"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.due);
    EXPECT_EQ(format_due_in(1000, c.due), c.text);
  }
}

TEST(FormatMoney, TwoDecimalsBelowAThousandThenThousands) {
  const struct {
    double amount;
    const char* text;
  } kCases[] = {{0, "$0.00"},    {12.5, "$12.50"},  {999.994, "$999.99"},
                {1000, "$1.0k"}, {1234.5, "$1.2k"}, {0.004, "$0.00"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(mission::format_money(c.amount), c.text);
  }
}

// The INT64_MAX case starts at "b", index 1, where adding the step to the index would overflow.
// "x" is not in the list and behaves like no selection.
TEST(StepSelection, ClampsWithoutWrappingAndStartsAtAnEnd) {
  const std::vector<std::string> ids = {"a", "b", "c"};
  const struct {
    std::optional<std::string> current;
    std::int64_t step;
    std::optional<std::string> chosen;
  } kCases[] = {{"b", 1, "c"},           {"c", 1, "c"},         {"a", -1, "a"},
                {std::nullopt, -1, "c"}, {"x", 1, "a"},         {std::nullopt, 0, "a"},
                {"b", INT64_MAX, "c"},   {"b", INT64_MIN, "a"}, {"a", 2, "c"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.current.value_or("(none)") + " " + std::to_string(c.step));
    EXPECT_EQ(mission::step_selection(ids, c.current, c.step), c.chosen);
  }
  EXPECT_EQ(mission::step_selection({}, std::string("a"), 1), std::nullopt);
}

// What `date -u -d @N '+%b %d %H:%M UTC'` prints, from the C library's own calendar.
std::string reference_date(std::uint64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  // %b takes its month names from the current locale; the "C" locale that a program starts in
  // gives the English ones format_date uses.
  std::strftime(text, sizeof text, "%b %d %H:%M UTC", &parts);
  return text;
}

// 29 February 2000 is the last day of a 400-year era in format_date: doe is 146096, yoe 399 and
// doy 365, the top of each range.
TEST(FormatDate, MonthDayAndTimeInUtc) {
  const struct {
    std::uint64_t seconds;
    const char* text;
  } kCases[] = {{0, "Jan 01 00:00 UTC"},
                {951782400, "Feb 29 00:00 UTC"},  // the first second of 29 February 2000
                {1700000000, "Nov 14 22:13 UTC"},
                {4102444799, "Dec 31 23:59 UTC"}};  // the last second of 2099
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(mission::format_date(c.seconds), c.text);
    // Checks the reference against the same table, so the random test below does not rest on an
    // untested helper.
    EXPECT_EQ(reference_date(c.seconds), c.text);
  }
}

TEST(FormatDate, AgreesWithTheCLibraryOnSeededTimes) {
  std::mt19937_64 random(6512);
  constexpr std::uint64_t kYear10000 = 253402300800;
  for (int i = 0; i < 1000; ++i) {
    // The remainder keeps each time below the bound.
    const std::uint64_t seconds = random() % kYear10000;
    ASSERT_EQ(mission::format_date(seconds), reference_date(seconds)) << seconds;
  }
}

}  // namespace
}  // namespace korvo::gui
