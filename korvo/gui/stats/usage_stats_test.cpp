// korvo/gui/stats/usage_stats_test.cpp — the statistics read from index.db files written row by row
// with SQL: local days and clock hours under an offset, the six months, active days per window,
// the streak, and the totals and breakdowns against the same sums run by hand.
#include "korvo/gui/stats/usage_stats.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "korvo/gui/stats/calendar.h"
#include "korvo_index/store.h"
#include "testing/temp_dir.h"

namespace korvo::gui::stats {
namespace {

// Offsets and `now` are in seconds, while a usage row's hour is a whole number of hours, so these
// two convert between them.
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

// The default token counts add up to 20 (10 + 5 + 3 + 2), the figure expected wherever a test
// leaves them alone. `hour` counts from the Unix epoch, not from midnight. Rows that keep the
// default path belong to the same session.
struct UsageRow {
  std::string machine = "local";
  std::string path = "/t/a.jsonl";
  std::int64_t hour = 0;
  std::string model = "claude-sonnet-4-5";
  std::uint64_t input = 10, output = 5, cache_read = 3, cache_write = 2, turns = 1;
  std::uint64_t cost_micros = 1000;  // recorded, so no price table is involved
};

// `dir` is declared before `index`, so the folder exists before the database is opened in it and
// is destroyed after the index is.
struct StatsIndex {
  korvo_testing::TempDir dir;
  korvo_index::Index index = std::move(*korvo_index::Index::open(dir.path() / "index.db"));

  // The values are positional and must follow the column order of the sessions table. They are
  // pasted between single quotes as they are, so none of them may contain one.
  void session(const std::string& machine, const std::string& path, const std::string& agent,
               const std::string& cwd) {
    exec(fmt::format("INSERT INTO sessions VALUES ('{}', '{}', '{}', 'id-{}', '{}', 'A title', "
                     "'main', 0, 0, 1)",
                     machine, path, agent, path, cwd));
  }
  // No sessions row has to exist first: the active-days test stores usage alone and still expects
  // its paths to be counted as sessions.
  void usage(const UsageRow& r) {
    exec(fmt::format("INSERT INTO usage VALUES ('{}', '{}', {}, '{}', {}, {}, {}, {}, {}, {}, 1)",
                     r.machine, r.path, r.hour, r.model, r.input, r.output, r.cache_read,
                     r.cache_write, r.turns, r.cost_micros));
  }
  // Returns void because ASSERT_TRUE needs it. A failed statement marks the test failed and leaves
  // only this helper, so the calling test carries on.
  void exec(const std::string& sql) {
    ASSERT_TRUE(index.connection().exec(sql).has_value()) << sql;
  }
  // Reads the first column of the first row as the hand-run figure. It uses EXPECT because ASSERT
  // cannot stand in a function that returns a value.
  std::uint64_t sum(const std::string& sql) {
    auto st = index.connection().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    EXPECT_TRUE(st->step().value_or(false)) << sql;
    return static_cast<std::uint64_t>(st->column_int64(0));
  }
  // A failed read is reported with its message and then yields empty statistics, so the caller's
  // own checks still run instead of touching a missing value.
  UsageStats read(UsageRange range, std::int64_t now, std::int64_t offset = 0,
                  std::optional<std::string> machine = std::nullopt) {
    auto stats = usage_stats(index, range, machine, now, offset);
    EXPECT_TRUE(stats.has_value()) << stats.error().message();
    return stats.value_or(UsageStats{});
  }
};

// Noon UTC of 2026-02-10.
const std::int64_t kToday = days_from_civil(2026, 1, 10);
// Months count from 0, so month 1 above is February. Noon leaves room on both sides: −8 hours is
// 04:00 of the same local day, while +14 hours is 02:00 of the next.
const std::int64_t kNoon = kToday * kDay + 12 * kHour;
// Gives the epoch hour a usage row stores: day 2 at 09:00 is 2 × 24 + 9 = 57.
std::int64_t hour_of(std::int64_t day, std::int64_t hour_of_day) {
  return day * 24 + hour_of_day;
}

TEST(UsageStats, AnOffsetMovesHoursIntoLocalDaysAndClockBuckets) {
  const struct {
    std::int64_t offset;
    std::int64_t utc_hour;  // of kToday
    std::int64_t day;       // local
    std::size_t bucket;
  } kCases[] = {
      {14 * kHour, 11, kToday + 1, 1},   // 11:00 UTC is 01:00 of the next local day
      {-8 * kHour, 3, kToday - 1, 19},   // 03:00 UTC is 19:00 of the day before
      {19800, 0, kToday, 5},             // +5:30 shifts the clock by 5 whole hours
      {0, 11, kToday, 11},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.offset);
    // A new index for each case, so the single row below must account for the only entry in
    // `days`.
    StatsIndex ix;
    ix.usage({.hour = hour_of(kToday, c.utc_hour), .turns = 4});
    const UsageStats s = ix.read(UsageRange::Week, kNoon, c.offset);
    ASSERT_EQ(s.days.size(), 1u);
    EXPECT_EQ(s.days.begin()->first, c.day);
    EXPECT_EQ(s.days.begin()->second, (DayTotals{4, 20}));
    EXPECT_EQ(s.clock[c.bucket], 4u);
    // `today` moves with `now`, not with the row: under −8 hours the row falls on the day before,
    // yet noon is still the same local day.
    EXPECT_EQ(s.today, c.offset == 14 * kHour ? kToday + 1 : kToday);
  }
}

TEST(UsageStats, SixMonthsOldestFirstWithZerosWhereEmpty) {
  StatsIndex ix;
  // December 2025 and the current month; the months between have nothing.
  ix.usage({.hour = hour_of(days_from_civil(2025, 11, 15), 9), .cost_micros = 7000});
  ix.usage({.hour = hour_of(kToday, 9), .cost_micros = 2500});
  // The December row lies far outside the week asked for, so the months must be filled
  // independently of the window.
  const UsageStats s = ix.read(UsageRange::Week, kNoon);
  // Months start at 0 here: {2025, 8} is September, and the year turns between entries 3
  // (December) and 4 (January).
  const std::pair<int, unsigned> kMonths[] = {{2025, 8}, {2025, 9}, {2025, 10},
                                              {2025, 11}, {2026, 0}, {2026, 1}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(s.months[i].year, kMonths[i].first) << i;
    EXPECT_EQ(s.months[i].month, kMonths[i].second) << i;
  }
  EXPECT_EQ(s.months[3].cost_micros, 7000u);
  EXPECT_EQ(s.months[5].cost_micros, 2500u);
  for (std::size_t i : {0, 1, 2, 4}) EXPECT_EQ(s.months[i].cost_micros, 0u) << i;
}

TEST(UsageStats, ActiveDaysCountTheWindowsDaysWithTurns) {
  StatsIndex ix;
  // The distances sit around the window edges: a week starts at today − 6, so 6 counts and 7 does
  // not; 20 needs the month, 60 the quarter, and 200 and 500 all time. Each row has its own path,
  // so sessions can be counted by row.
  for (std::int64_t back : {0, 5, 6, 7, 20, 60, 200, 500}) {
    ix.usage({.path = fmt::format("/t/{}.jsonl", back), .hour = hour_of(kToday - back, 8)});
  }
  // This row has tokens but no turns: it adds a session to every window and an active day to none.
  // That is why each session count below is one above its active days; for the week, days 0, 5 and
  // 6 give 3, and this row makes 4 sessions.
  ix.usage({.path = "/t/idle.jsonl", .hour = hour_of(kToday - 1, 8), .turns = 0});
  const struct {
    UsageRange range;
    std::uint64_t active;
    std::uint64_t sessions;
  } kCases[] = {{UsageRange::Week, 3, 4},
                {UsageRange::Month, 5, 6},
                {UsageRange::Quarter, 6, 7},
                {UsageRange::All, 8, 9}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(range_label(c.range));
    const UsageStats s = ix.read(c.range, kNoon);
    EXPECT_EQ(s.active_days, c.active);
    EXPECT_EQ(s.range.sessions, c.sessions);
    EXPECT_EQ(s.all_time.sessions, 9u);
  }
  // The year of the heat map is fetched whatever the window; older days only for All.
  EXPECT_TRUE(ix.read(UsageRange::Week, kNoon).days.contains(kToday - 200));
  // 500 days back is beyond both the 364 days and the six months, so only the all-time window
  // brings it in.
  EXPECT_FALSE(ix.read(UsageRange::Week, kNoon).days.contains(kToday - 500));
  EXPECT_TRUE(ix.read(UsageRange::All, kNoon).days.contains(kToday - 500));
}

TEST(UsageStats, TheClockCountsOnlyTheWindowsHours) {
  StatsIndex ix;
  ix.usage({.path = "/t/new.jsonl", .hour = hour_of(kToday, 9), .turns = 2});
  // Same clock hour as the row above but 40 days back: outside the week, inside the quarter, so
  // hour 9 goes from 2 turns to 2 + 5 = 7.
  ix.usage({.path = "/t/old.jsonl", .hour = hour_of(kToday - 40, 9), .turns = 5});
  EXPECT_EQ(ix.read(UsageRange::Week, kNoon).clock[9], 2u);
  EXPECT_EQ(ix.read(UsageRange::Quarter, kNoon).clock[9], 7u);
}

TEST(UsageStats, TotalsAndBreakdownsEqualTheSumsOfTheRows) {
  StatsIndex ix;
  ix.session("local", "/t/a.jsonl", "claude", "/work/app");
  ix.session("local", "/t/b.jsonl", "pi", "/work/web");
  // The folder matches that of the first session but the machine differs, so it forms a third
  // project while adding to the same agent.
  ix.session("m1", "/t/c.jsonl", "claude", "/work/app");
  ix.usage({.path = "/t/a.jsonl", .hour = hour_of(kToday, 9), .input = 100, .turns = 3});
  ix.usage({.path = "/t/a.jsonl", .hour = hour_of(kToday - 2, 9), .model = "claude-opus-4",
            .output = 50});
  ix.usage({.path = "/t/b.jsonl", .hour = hour_of(kToday - 1, 9), .model = "gpt-5",
            .cache_read = 400});
  ix.usage({.machine = "m1", .path = "/t/c.jsonl", .hour = hour_of(kToday - 3, 9), .input = 70});
  // Older than the week, so it belongs to the all-time totals alone; its large input would stand
  // out in any window sum that let it in.
  ix.usage({.path = "/t/a.jsonl", .hour = hour_of(kToday - 100, 9), .input = 9000});

  // The window's first hour, midnight of today − 6, worked out by hand; with offset 0, local and
  // UTC hours are the same.
  const std::int64_t since = hour_of(kToday - 6, 0);
  const UsageStats s = ix.read(UsageRange::Week, kNoon);
  const std::string where = fmt::format(" FROM usage WHERE hour >= {}", since);
  EXPECT_EQ(s.range.input, ix.sum("SELECT SUM(input)" + where));
  EXPECT_EQ(s.range.output, ix.sum("SELECT SUM(output)" + where));
  EXPECT_EQ(s.range.cache_read, ix.sum("SELECT SUM(cache_read)" + where));
  EXPECT_EQ(s.range.turns, ix.sum("SELECT SUM(turns)" + where));
  EXPECT_EQ(s.range.cost_micros, ix.sum("SELECT SUM(cost_micros)" + where));
  EXPECT_EQ(s.all_time.input, ix.sum("SELECT SUM(input) FROM usage"));
  EXPECT_EQ(s.all_time.cost_micros, ix.sum("SELECT SUM(cost_micros) FROM usage"));

  // The order follows tokens, not turns: within the week pi has 417 (10 + 5 + 400 + 2) from one
  // turn, claude 110 + 65 + 80 = 255 from five.
  ASSERT_EQ(s.agents.size(), 2u);
  EXPECT_EQ(s.agents[0].label, "pi");  // 400 cache reads and 20 more
  EXPECT_EQ(s.agents[0].tokens(),
            ix.sum("SELECT SUM(u.input + u.output + u.cache_read + u.cache_write) FROM usage u "
                   "JOIN sessions s ON s.machine = u.machine AND s.path = u.path WHERE s.agent = "
                   "'pi' AND u.hour >= " + std::to_string(since)));
  // Two files, one on each machine; the first has two rows in the window but is one session.
  EXPECT_EQ(s.agents[1].sessions, 2u);
  ASSERT_EQ(s.machines.size(), 2u);
  EXPECT_EQ(s.machines[0].label, "local");
  EXPECT_EQ(s.models.size(), 3u);
  ASSERT_EQ(s.projects.size(), 3u);
  EXPECT_EQ(s.projects[0].label, "/work/web");
  EXPECT_EQ(s.projects[0].machine, "local");

  // Filtering by machine leaves the single row with input 70, and the breakdown lists that machine
  // alone.
  const UsageStats one = ix.read(UsageRange::Week, kNoon, 0, "m1");
  EXPECT_EQ(one.range.input, 70u);
  ASSERT_EQ(one.machines.size(), 1u);
  EXPECT_EQ(one.machines[0].label, "m1");
}

TEST(UsageStats, AFileThatIsNotAnIndexGivesItsError) {
  StatsIndex ix;
  ix.exec("DROP TABLE usage");
  // Calls the function directly, because the helper would itself record the expected error as a
  // failure.
  auto stats = usage_stats(ix.index, UsageRange::Week, std::nullopt, kNoon, 0);
  ASSERT_FALSE(stats.has_value());
  EXPECT_NE(stats.error().message().find("no such table"), std::string::npos)
      << stats.error().message();
}

// Day 10 is today. In the first case the gap at day 7 ends the run, so day 6 is left out. In the
// second, day 10 is present with tokens but no turns, so counting starts at day 9. In the third,
// the newest day is two days back, which is already too old.
TEST(DayStreak, CountsFromTodayOrElseFromYesterday) {
  const struct {
    const char* what;
    DayMap days;
    std::uint64_t streak;
  } kCases[] = {
      {"today and the two days before", {{10, {1, 1}}, {9, {2, 1}}, {8, {1, 1}}, {6, {1, 1}}}, 3},
      {"yesterday and before, today empty", {{9, {1, 1}}, {8, {1, 1}}, {10, {0, 5}}}, 2},
      {"neither today nor yesterday", {{8, {1, 1}}, {7, {1, 1}}}, 0},
      {"nothing", {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(day_streak(c.days, 10), c.streak);
  }
}

}  // namespace
}  // namespace korvo::gui::stats
