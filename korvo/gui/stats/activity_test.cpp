// korvo/gui/stats/activity_test.cpp — the activity panels' arithmetic: heat levels from the
// thresholds of the whole days map, the grid's first Sunday and month labels for every today of
// 2026 against a table that Python's calendar module wrote, and the hour clock's fractions,
// busiest hour, names and tooltip lines.
#include "korvo/gui/stats/activity.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/stats/calendar.h"
#include "korvo/gui/stats/stats_formats.h"

namespace korvo::gui::stats {
namespace {

// Expects exactly "YYYY-MM-DD", since the fields are cut at fixed positions. The month is lowered
// by one because days_from_civil counts from 0 for January: "2026-03-07" passes month 2.
std::int64_t iso_day(std::string_view iso) {
  const int y = std::stoi(std::string(iso.substr(0, 4)));
  const int m = std::stoi(std::string(iso.substr(5, 2)));
  const int d = std::stoi(std::string(iso.substr(8, 2)));
  return days_from_civil(y, static_cast<std::uint32_t>(m - 1), static_cast<std::uint32_t>(d));
}

// Works the thresholds out again from the whole map on each call, so the same day can change its
// level when other days are added. The day must be in the map, or at() throws.
std::uint32_t level_of(const DayMap& days, std::int64_t day) {
  return heat_level(days.at(day).turns, quartiles(days));
}

// Each map entry is a day with its turns and tokens. With thresholds {2, 3, 4}, turns 1 and 2 both
// stay within the first and get level 1, 3 gets 2 and 4 gets 3. Day 14 has no turns and gets 0
// before any threshold is looked at.
TEST(HeatLevels, FollowTheThresholdsOfEveryDayWithTurns) {
  DayMap four{{10, {1, 0}}, {11, {2, 0}}, {12, {3, 0}}, {13, {4, 0}}, {14, {0, 0}}};
  EXPECT_EQ(quartiles(four), (std::array<std::uint64_t, 3>{2, 3, 4}));
  EXPECT_EQ((std::array{level_of(four, 10), level_of(four, 11), level_of(four, 12),
                        level_of(four, 13), level_of(four, 14)}),
            (std::array<std::uint32_t, 5>{1, 1, 2, 3, 0}));
  // Level 1 means that the first threshold is at least 17, so a lone day gets the lightest shade
  // above none.
  EXPECT_EQ(level_of(DayMap{{5, {17, 3}}}, 5), 1u) << "a single active day";
  DayMap with_old = four;
  // The key is 13 - 1095 = -1082: days before 1970 are ordinary negative keys. One such day,
  // however busy, leaves all three thresholds where they were.
  with_old[13 - 3 * 365] = {400, 0};  // three years back, far before the grid
  EXPECT_EQ(quartiles(with_old), (std::array<std::uint64_t, 3>{2, 3, 4}));
  with_old[13 - 3 * 365 + 1] = {500, 0};
  with_old[13 - 3 * 365 + 2] = {600, 0};
  // Day 13 still has 4 turns, but drops from level 3 to 2: the second threshold is now at least 4,
  // while the first is still below it.
  EXPECT_EQ(level_of(with_old, 13), 2u) << "old busy days raise the thresholds";
  // 601 turns lie above the busiest day in the map, so they must pass all three thresholds.
  EXPECT_EQ(heat_level(601, quartiles(with_old)), 4u);
}

// One row stands for all todays that share a grid, Sunday to Saturday. The first and last rows are
// shorter because the year 2026 starts on a Thursday and ends on one.
struct GridWeek {
  const char* first_today;
  const char* last_today;
  const char* first_sunday;
  // The test builds a string and compares it whole, so entries need ascending columns, single
  // spaces and the spelling of month_abbreviation.
  const char* labels;  // "{column}:{month}" of each labelled column
};

// python3: for each today of 2026 walk back with calendar.weekday to a Sunday, 51 weeks more;
// labels by the rule of month_label_columns, with calendar.month_abbr.
constexpr GridWeek kGrid2026[] = {
    {"2026-01-01", "2026-01-03", "2025-01-05", "0:Jan 4:Feb 8:Mar 13:Apr 17:May 21:Jun 26:Jul 30:Aug 35:Sep 39:Oct 43:Nov 48:Dec"},
    {"2026-01-04", "2026-01-10", "2025-01-12", "3:Feb 7:Mar 12:Apr 16:May 20:Jun 25:Jul 29:Aug 34:Sep 38:Oct 42:Nov 47:Dec 51:Jan"},
    {"2026-01-11", "2026-01-17", "2025-01-19", "2:Feb 6:Mar 11:Apr 15:May 19:Jun 24:Jul 28:Aug 33:Sep 37:Oct 41:Nov 46:Dec 50:Jan"},
    {"2026-01-18", "2026-01-24", "2025-01-26", "1:Feb 5:Mar 10:Apr 14:May 18:Jun 23:Jul 27:Aug 32:Sep 36:Oct 40:Nov 45:Dec 49:Jan"},
    {"2026-01-25", "2026-01-31", "2025-02-02", "0:Feb 4:Mar 9:Apr 13:May 17:Jun 22:Jul 26:Aug 31:Sep 35:Oct 39:Nov 44:Dec 48:Jan"},
    {"2026-02-01", "2026-02-07", "2025-02-09", "3:Mar 8:Apr 12:May 16:Jun 21:Jul 25:Aug 30:Sep 34:Oct 38:Nov 43:Dec 47:Jan 51:Feb"},
    {"2026-02-08", "2026-02-14", "2025-02-16", "2:Mar 7:Apr 11:May 15:Jun 20:Jul 24:Aug 29:Sep 33:Oct 37:Nov 42:Dec 46:Jan 50:Feb"},
    {"2026-02-15", "2026-02-21", "2025-02-23", "1:Mar 6:Apr 10:May 14:Jun 19:Jul 23:Aug 28:Sep 32:Oct 36:Nov 41:Dec 45:Jan 49:Feb"},
    {"2026-02-22", "2026-02-28", "2025-03-02", "0:Mar 5:Apr 9:May 13:Jun 18:Jul 22:Aug 27:Sep 31:Oct 35:Nov 40:Dec 44:Jan 48:Feb"},
    {"2026-03-01", "2026-03-07", "2025-03-09", "4:Apr 8:May 12:Jun 17:Jul 21:Aug 26:Sep 30:Oct 34:Nov 39:Dec 43:Jan 47:Feb 51:Mar"},
    {"2026-03-08", "2026-03-14", "2025-03-16", "3:Apr 7:May 11:Jun 16:Jul 20:Aug 25:Sep 29:Oct 33:Nov 38:Dec 42:Jan 46:Feb 50:Mar"},
    {"2026-03-15", "2026-03-21", "2025-03-23", "2:Apr 6:May 10:Jun 15:Jul 19:Aug 24:Sep 28:Oct 32:Nov 37:Dec 41:Jan 45:Feb 49:Mar"},
    {"2026-03-22", "2026-03-28", "2025-03-30", "1:Apr 5:May 9:Jun 14:Jul 18:Aug 23:Sep 27:Oct 31:Nov 36:Dec 40:Jan 44:Feb 48:Mar"},
    {"2026-03-29", "2026-04-04", "2025-04-06", "0:Apr 4:May 8:Jun 13:Jul 17:Aug 22:Sep 26:Oct 30:Nov 35:Dec 39:Jan 43:Feb 47:Mar"},
    {"2026-04-05", "2026-04-11", "2025-04-13", "3:May 7:Jun 12:Jul 16:Aug 21:Sep 25:Oct 29:Nov 34:Dec 38:Jan 42:Feb 46:Mar 51:Apr"},
    {"2026-04-12", "2026-04-18", "2025-04-20", "2:May 6:Jun 11:Jul 15:Aug 20:Sep 24:Oct 28:Nov 33:Dec 37:Jan 41:Feb 45:Mar 50:Apr"},
    {"2026-04-19", "2026-04-25", "2025-04-27", "1:May 5:Jun 10:Jul 14:Aug 19:Sep 23:Oct 27:Nov 32:Dec 36:Jan 40:Feb 44:Mar 49:Apr"},
    {"2026-04-26", "2026-05-02", "2025-05-04", "0:May 4:Jun 9:Jul 13:Aug 18:Sep 22:Oct 26:Nov 31:Dec 35:Jan 39:Feb 43:Mar 48:Apr"},
    {"2026-05-03", "2026-05-09", "2025-05-11", "3:Jun 8:Jul 12:Aug 17:Sep 21:Oct 25:Nov 30:Dec 34:Jan 38:Feb 42:Mar 47:Apr 51:May"},
    {"2026-05-10", "2026-05-16", "2025-05-18", "2:Jun 7:Jul 11:Aug 16:Sep 20:Oct 24:Nov 29:Dec 33:Jan 37:Feb 41:Mar 46:Apr 50:May"},
    {"2026-05-17", "2026-05-23", "2025-05-25", "1:Jun 6:Jul 10:Aug 15:Sep 19:Oct 23:Nov 28:Dec 32:Jan 36:Feb 40:Mar 45:Apr 49:May"},
    {"2026-05-24", "2026-05-30", "2025-06-01", "0:Jun 5:Jul 9:Aug 14:Sep 18:Oct 22:Nov 27:Dec 31:Jan 35:Feb 39:Mar 44:Apr 48:May"},
    {"2026-05-31", "2026-06-06", "2025-06-08", "4:Jul 8:Aug 13:Sep 17:Oct 21:Nov 26:Dec 30:Jan 34:Feb 38:Mar 43:Apr 47:May"},
    {"2026-06-07", "2026-06-13", "2025-06-15", "3:Jul 7:Aug 12:Sep 16:Oct 20:Nov 25:Dec 29:Jan 33:Feb 37:Mar 42:Apr 46:May 51:Jun"},
    {"2026-06-14", "2026-06-20", "2025-06-22", "2:Jul 6:Aug 11:Sep 15:Oct 19:Nov 24:Dec 28:Jan 32:Feb 36:Mar 41:Apr 45:May 50:Jun"},
    {"2026-06-21", "2026-06-27", "2025-06-29", "1:Jul 5:Aug 10:Sep 14:Oct 18:Nov 23:Dec 27:Jan 31:Feb 35:Mar 40:Apr 44:May 49:Jun"},
    {"2026-06-28", "2026-07-04", "2025-07-06", "0:Jul 4:Aug 9:Sep 13:Oct 17:Nov 22:Dec 26:Jan 30:Feb 34:Mar 39:Apr 43:May 48:Jun"},
    {"2026-07-05", "2026-07-11", "2025-07-13", "3:Aug 8:Sep 12:Oct 16:Nov 21:Dec 25:Jan 29:Feb 33:Mar 38:Apr 42:May 47:Jun 51:Jul"},
    {"2026-07-12", "2026-07-18", "2025-07-20", "2:Aug 7:Sep 11:Oct 15:Nov 20:Dec 24:Jan 28:Feb 32:Mar 37:Apr 41:May 46:Jun 50:Jul"},
    {"2026-07-19", "2026-07-25", "2025-07-27", "1:Aug 6:Sep 10:Oct 14:Nov 19:Dec 23:Jan 27:Feb 31:Mar 36:Apr 40:May 45:Jun 49:Jul"},
    {"2026-07-26", "2026-08-01", "2025-08-03", "0:Aug 5:Sep 9:Oct 13:Nov 18:Dec 22:Jan 26:Feb 30:Mar 35:Apr 39:May 44:Jun 48:Jul"},
    {"2026-08-02", "2026-08-08", "2025-08-10", "4:Sep 8:Oct 12:Nov 17:Dec 21:Jan 25:Feb 29:Mar 34:Apr 38:May 43:Jun 47:Jul 51:Aug"},
    {"2026-08-09", "2026-08-15", "2025-08-17", "3:Sep 7:Oct 11:Nov 16:Dec 20:Jan 24:Feb 28:Mar 33:Apr 37:May 42:Jun 46:Jul 50:Aug"},
    {"2026-08-16", "2026-08-22", "2025-08-24", "2:Sep 6:Oct 10:Nov 15:Dec 19:Jan 23:Feb 27:Mar 32:Apr 36:May 41:Jun 45:Jul 49:Aug"},
    {"2026-08-23", "2026-08-29", "2025-08-31", "1:Sep 5:Oct 9:Nov 14:Dec 18:Jan 22:Feb 26:Mar 31:Apr 35:May 40:Jun 44:Jul 48:Aug"},
    {"2026-08-30", "2026-09-05", "2025-09-07", "0:Sep 4:Oct 8:Nov 13:Dec 17:Jan 21:Feb 25:Mar 30:Apr 34:May 39:Jun 43:Jul 47:Aug"},
    {"2026-09-06", "2026-09-12", "2025-09-14", "3:Oct 7:Nov 12:Dec 16:Jan 20:Feb 24:Mar 29:Apr 33:May 38:Jun 42:Jul 46:Aug 51:Sep"},
    {"2026-09-13", "2026-09-19", "2025-09-21", "2:Oct 6:Nov 11:Dec 15:Jan 19:Feb 23:Mar 28:Apr 32:May 37:Jun 41:Jul 45:Aug 50:Sep"},
    {"2026-09-20", "2026-09-26", "2025-09-28", "1:Oct 5:Nov 10:Dec 14:Jan 18:Feb 22:Mar 27:Apr 31:May 36:Jun 40:Jul 44:Aug 49:Sep"},
    {"2026-09-27", "2026-10-03", "2025-10-05", "0:Oct 4:Nov 9:Dec 13:Jan 17:Feb 21:Mar 26:Apr 30:May 35:Jun 39:Jul 43:Aug 48:Sep"},
    {"2026-10-04", "2026-10-10", "2025-10-12", "3:Nov 8:Dec 12:Jan 16:Feb 20:Mar 25:Apr 29:May 34:Jun 38:Jul 42:Aug 47:Sep 51:Oct"},
    {"2026-10-11", "2026-10-17", "2025-10-19", "2:Nov 7:Dec 11:Jan 15:Feb 19:Mar 24:Apr 28:May 33:Jun 37:Jul 41:Aug 46:Sep 50:Oct"},
    {"2026-10-18", "2026-10-24", "2025-10-26", "1:Nov 6:Dec 10:Jan 14:Feb 18:Mar 23:Apr 27:May 32:Jun 36:Jul 40:Aug 45:Sep 49:Oct"},
    {"2026-10-25", "2026-10-31", "2025-11-02", "0:Nov 5:Dec 9:Jan 13:Feb 17:Mar 22:Apr 26:May 31:Jun 35:Jul 39:Aug 44:Sep 48:Oct"},
    {"2026-11-01", "2026-11-07", "2025-11-09", "4:Dec 8:Jan 12:Feb 16:Mar 21:Apr 25:May 30:Jun 34:Jul 38:Aug 43:Sep 47:Oct 51:Nov"},
    {"2026-11-08", "2026-11-14", "2025-11-16", "3:Dec 7:Jan 11:Feb 15:Mar 20:Apr 24:May 29:Jun 33:Jul 37:Aug 42:Sep 46:Oct 50:Nov"},
    {"2026-11-15", "2026-11-21", "2025-11-23", "2:Dec 6:Jan 10:Feb 14:Mar 19:Apr 23:May 28:Jun 32:Jul 36:Aug 41:Sep 45:Oct 49:Nov"},
    {"2026-11-22", "2026-11-28", "2025-11-30", "1:Dec 5:Jan 9:Feb 13:Mar 18:Apr 22:May 27:Jun 31:Jul 35:Aug 40:Sep 44:Oct 48:Nov"},
    {"2026-11-29", "2026-12-05", "2025-12-07", "0:Dec 4:Jan 8:Feb 12:Mar 17:Apr 21:May 26:Jun 30:Jul 34:Aug 39:Sep 43:Oct 47:Nov"},
    {"2026-12-06", "2026-12-12", "2025-12-14", "3:Jan 7:Feb 11:Mar 16:Apr 20:May 25:Jun 29:Jul 33:Aug 38:Sep 42:Oct 46:Nov 51:Dec"},
    {"2026-12-13", "2026-12-19", "2025-12-21", "2:Jan 6:Feb 10:Mar 15:Apr 19:May 24:Jun 28:Jul 32:Aug 37:Sep 41:Oct 45:Nov 50:Dec"},
    {"2026-12-20", "2026-12-26", "2025-12-28", "1:Jan 5:Feb 9:Mar 14:Apr 18:May 23:Jun 27:Jul 31:Aug 36:Sep 40:Oct 44:Nov 49:Dec"},
    {"2026-12-27", "2026-12-31", "2026-01-04", "0:Jan 4:Feb 8:Mar 13:Apr 17:May 22:Jun 26:Jul 30:Aug 35:Sep 39:Oct 43:Nov 48:Dec"},
};

// For each row, checks every today against the one expected first Sunday, then the labels once, as
// they depend on that Sunday alone.
TEST(HeatGrid, EveryTodayOfAYearStartsOnPythonsSundayWithItsMonthLabels) {
  for (const GridWeek& week : kGrid2026) {
    const std::int64_t first = iso_day(week.first_sunday);
    // Both ends are included, so a row whose two dates were equal would still check one day.
    for (std::int64_t today = iso_day(week.first_today); today <= iso_day(week.last_today);
         ++today) {
      // A wrong first day ends the whole test, since the labels below are for the table's Sunday
      // and would say nothing about the grid in use.
      ASSERT_EQ(heat_first_day(today), first) << week.first_today;
      // Today sits in the last column, at its weekday's row.
      EXPECT_EQ(first + 7 * (kHeatWeeks - 1) + weekday(today), today);
    }
    // Rebuilds the row's text from the filled slots, so a missing, extra or shifted label shows up
    // as a plain difference between two strings.
    std::string labels;
    std::optional<int> last;
    const auto columns = month_label_columns(first);
    for (int j = 0; j < kHeatWeeks; ++j) {
      if (!columns[j]) continue;
      if (!labels.empty()) labels += ' ';
      // The slots hold months from 0 for January, the same count that month_abbreviation is given
      // here.
      labels += std::to_string(j) + ":" + std::string(month_abbreviation(*columns[j]));
      if (last) {
        // Checks the spacing rule by itself, apart from the table, which was written by the same
        // rule.
        EXPECT_GE(j - *last, 3) << week.first_sunday << " column " << j;
      }
      last = j;
    }
    EXPECT_EQ(labels, week.labels) << week.first_sunday;
    // Column 0 is checked separately against the date: 2025-01-05 carries a label, while
    // 2025-01-12 does not and its row starts with column 3, February.
    EXPECT_EQ(columns[0].has_value(), civil_from_days(first).day <= 7) << week.first_sunday;
  }
}

// Covers the turn of a week. For Saturday 2026-03-07 the last column starts on 2026-03-01, six
// days earlier. One day later the whole grid moves on by a week, and today is itself the first day
// of the last column.
TEST(HeatGrid, SaturdayFillsTheLastColumnAndSundayOpensIt) {
  const std::int64_t saturday = iso_day("2026-03-07"), sunday = iso_day("2026-03-08");
  EXPECT_EQ(weekday(saturday), 6);
  EXPECT_EQ(saturday - (heat_first_day(saturday) + 7 * (kHeatWeeks - 1)), 6);
  EXPECT_EQ(sunday, heat_first_day(sunday) + 7 * (kHeatWeeks - 1));
  EXPECT_EQ(weekday(0), 4) << "1970-01-01 was a Thursday";
  // The day before day 0 is a Wednesday, so negative day numbers carry on the same weekly cycle.
  EXPECT_EQ(weekday(-1), 3);
}

// Turns are printed in full while tokens are shortened, 12345 to "12.3K". A day without turns
// gives one line in place of two.
TEST(HeatGrid, DayTooltipsNameTurnsAndTokensOrNoActivity) {
  EXPECT_EQ(day_tooltip_lines({3, 12'345}), (std::vector<std::string>{"3 turns", "12.3K tokens"}));
  EXPECT_EQ(day_tooltip_lines({0, 0}), std::vector<std::string>{"No activity"});
}

// Goes from no turns, through equal maxima, to the hour names and a shortened count.
TEST(HourClock, ZeroTiesAndNames) {
  // The braces set all 24 counts to 0; without them the local array would hold indeterminate
  // values.
  HourCounts none{};
  EXPECT_EQ(hour_fractions(none), (std::array<float, 24>{}));
  // busiest_hour returns nothing here, and hour_label turns that into the dash, so the two can be
  // chained without a check between them.
  EXPECT_EQ(hour_label(busiest_hour(none)), "–");
  // The percentage line is missing because the day's total is 0.
  EXPECT_EQ(hour_tooltip_lines(none, 7), std::vector<std::string>{"0 turns"});

  // Hours 9 and 15 share the maximum of 4, so the earlier one must win, yet both have the full
  // fraction. Hour 3 has 2 of 4, which is 0.5.
  HourCounts tie{};
  tie[9] = 4;
  tie[15] = 4;
  tie[3] = 2;
  EXPECT_EQ(busiest_hour(tie), 9) << "the first of equal maxima";
  EXPECT_FLOAT_EQ(hour_fractions(tie)[3], 0.5f);
  EXPECT_FLOAT_EQ(hour_fractions(tie)[15], 1.0f);
  // The percentage is of the day's total, not of the busiest hour: 2 of 4 + 4 + 2 = 10 turns is
  // 20.0%, although the same hour's fraction is 0.5.
  EXPECT_EQ(hour_tooltip_lines(tie, 3), (std::vector<std::string>{"2 turns", "20.0% of the day"}));

  struct Case {
    int hour;
    const char* label;
    const char* range;
  };
  // These are the hours around which the 12-hour clock changes: 0 and 12 read as 12, the range
  // from 11 crosses from AM to PM, and the range from 23 wraps round to hour 0.
  for (const Case& c : {Case{0, "12 AM", "12 AM – 1 AM"}, Case{11, "11 AM", "11 AM – 12 PM"},
                        Case{12, "12 PM", "12 PM – 1 PM"}, Case{23, "11 PM", "11 PM – 12 AM"}}) {
    EXPECT_EQ(hour_label(c.hour), c.label);
    EXPECT_EQ(hour_range_label(c.hour), c.range);
  }
  // A single busy hour holds the whole day, hence 100.0%. Its count is large enough to be
  // shortened, which shows that this tooltip, unlike the day's, shortens turns too.
  HourCounts many{};
  many[0] = 12'345;
  EXPECT_EQ(hour_tooltip_lines(many, 0),
            (std::vector<std::string>{"12.3K turns", "100.0% of the day"}));
}

}  // namespace
}  // namespace korvo::gui::stats
