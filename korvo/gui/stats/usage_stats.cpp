/*
 * Collects the figures of the statistics page from the index for one window and for one machine or
 * all of them. A single hourly query, reaching back far enough for each use, feeds the days, the
 * clock, the months and the count of active days; separate queries then give the totals and the
 * four breakdowns. Days and months are local, counted from UTC hours with one offset for the whole
 * span. The first query that fails ends the work, and its error is returned in place of partial
 * figures.
 */
#include "korvo/gui/stats/usage_stats.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/stats/calendar.h"
#include "korvo_index/store.h"

namespace korvo::gui::stats {
namespace {

using korvo_index::stats::Breakdown;
using korvo_index::stats::UsageFilter;

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
// The heat map shows 52 weeks: the days of the last 364 are always fetched.
constexpr std::int64_t kYearBack = 364 * kDay;

// The UTC hour in which local midnight of `day` falls.
std::int64_t midnight_hour(std::int64_t day, std::int64_t utc_offset) {
  // With an offset of 5:30 (19'800 s), midnight of day 20'000 is at 479'994.5 hours, so the result
  // is 479'994: the hour that holds midnight is taken whole.
  return floor_div(day * kDay - utc_offset, kHour);
}

// (year, month) as one ordered number, for the month map.
std::int64_t month_key(std::int32_t year, std::uint32_t month) {
  // Needs months counted from 0, so that dividing by 12 gives both parts back: (2026, 1) is
  // 24'313, and two months less is 24'311, or (2025, 11).
  return static_cast<std::int64_t>(year) * 12 + month;
}

}  // namespace

std::string_view range_label(UsageRange range) {
  switch (range) {
    case UsageRange::Week:
      return "7 days";
    case UsageRange::Month:
      return "30 days";
    case UsageRange::Quarter:
      return "90 days";
    case UsageRange::All:
      break;
  }
  return "All time";
}

// Today counts as one of the days: for today 20'000 a week starts at 19'994. No value means no
// lower limit.
std::optional<std::int64_t> range_first_day(UsageRange range, std::int64_t today) {
  switch (range) {
    case UsageRange::Week:
      return today - 6;
    case UsageRange::Month:
      return today - 29;
    case UsageRange::Quarter:
      return today - 89;
    case UsageRange::All:
      break;
  }
  return std::nullopt;
}

std::expected<UsageStats, korvo_index::Error> usage_stats(korvo_index::store::Index& index,
                                                          UsageRange range,
                                                          const std::optional<std::string>& machine,
                                                          std::int64_t now,
                                                          std::int64_t utc_offset) {
  UsageStats out;
  // `now` is cut to its UTC hour first, so that today is found just as the rows' days are below.
  // At 18:45 UTC with an offset of 5:30 the row of hour 18 starts at 23:30 local time; without the
  // cut, today would already be the next day and that row would miss it.
  const std::int64_t hour_now = floor_div(now, kHour) * kHour + utc_offset;
  out.today = floor_div(hour_now, kDay);
  const std::optional<std::int64_t> first_day = range_first_day(range, out.today);
  const std::optional<std::int64_t> range_hour =
      first_day ? std::optional(midnight_hour(*first_day, utc_offset)) : std::nullopt;

  // The six months, oldest first.
  const CivilDate current = civil_from_days(out.today);
  // The last entry is the current month with `back` 0. From February 2026 the first is key 24'313
  // - 5 = 24'308, September 2025.
  for (std::size_t i = 0; i < out.months.size(); ++i) {
    const std::int64_t back = static_cast<std::int64_t>(out.months.size() - 1 - i);
    const std::int64_t key = month_key(current.year, current.month) - back;
    out.months[i].year = static_cast<std::int32_t>(floor_div(key, 12));
    out.months[i].month = static_cast<std::uint32_t>(floor_mod(key, 12));
  }
  const std::int64_t oldest_month_hour = midnight_hour(
      days_from_civil(out.months[0].year, out.months[0].month, 1), utc_offset);
  const std::int64_t year_back_hour =
      floor_div(out.today * kDay - utc_offset - kYearBack, kHour);
  // The earliest of the three needs wins. For All the fallback 0 reads from the epoch on; for a
  // week the heat map's year reaches further back than the window.
  const std::int64_t query_hour =
      std::min({oldest_month_hour, year_back_hour, range_hour.value_or(0)});

  auto hours = index.hourly({.since_hour = query_hour, .machine = machine});
  if (!hours) return std::unexpected(std::move(hours.error()));
  std::map<std::int64_t, MonthUsage> by_month;
  const std::int64_t offset_hours = utc_offset / kHour;  // whole hours, toward zero
  for (const auto& h : *hours) {
    const std::int64_t day = floor_div(h.hour * kHour + utc_offset, kDay);
    DayTotals& totals = out.days[day];
    totals.turns = saturating_add(totals.turns, h.turns);
    totals.tokens = saturating_add(totals.tokens, h.tokens);
    const CivilDate date = civil_from_days(day);
    MonthUsage& month = by_month[month_key(date.year, date.month)];
    month.cost_micros = saturating_add(month.cost_micros, h.cost_micros);
    month.unpriced_tokens = saturating_add(month.unpriced_tokens, h.unpriced_tokens);
    // Days and months take each fetched row, but the clock only those of the window, as the query
    // usually reaches further back.
    if (!range_hour || h.hour >= *range_hour) {
      // floor_mod keeps the index within 0 to 23 for offsets west of UTC too: UTC hour 2 with -5
      // is -3, which lands on 21.
      auto& bucket = out.clock[static_cast<std::size_t>(floor_mod(offset_hours + h.hour, 24))];
      bucket = saturating_add(bucket, h.turns);
    }
  }
  for (auto& month : out.months) {
    if (auto it = by_month.find(month_key(month.year, month.month)); it != by_month.end()) {
      month.cost_micros = it->second.cost_micros;
      month.unpriced_tokens = it->second.unpriced_tokens;
    }
  }
  // The map is ordered by day, so lower_bound starts at the first held day inside the window even
  // when the window's own first day has no entry.
  for (auto it = first_day ? out.days.lower_bound(*first_day) : out.days.begin();
       it != out.days.end(); ++it) {
    if (it->second.turns != 0) ++out.active_days;
  }

  // "All time" lifts only the time limit: a chosen machine still narrows these totals.
  const UsageFilter all_time{.since_hour = std::nullopt, .machine = machine};
  const UsageFilter window{.since_hour = range_hour, .machine = machine};
  auto total = index.overview(all_time);
  if (!total) return std::unexpected(std::move(total.error()));
  out.all_time = *total;
  auto in_window = index.overview(window);
  if (!in_window) return std::unexpected(std::move(in_window.error()));
  out.range = *in_window;
  const std::pair<Breakdown, std::vector<korvo_index::stats::UsageGroup>*> breakdowns[] = {
      {Breakdown::Agent, &out.agents},
      {Breakdown::Model, &out.models},
      {Breakdown::Project, &out.projects},
      {Breakdown::Machine, &out.machines}};
  for (const auto& [breakdown, groups] : breakdowns) {
    auto found = index.grouped_usage(breakdown, window);
    if (!found) return std::unexpected(std::move(found.error()));
    *groups = std::move(*found);
  }
  return out;
}

std::uint64_t day_streak(const DayMap& days, std::int64_t today) {
  const auto has_turns = [&](std::int64_t day) {
    auto it = days.find(day);
    return it != days.end() && it->second.turns != 0;
  };
  // A day without turns so far does not end the streak: with turns on 19'998 and 19'999 and none
  // on today's 20'000, counting starts at 19'999 and gives 2. If yesterday is empty as well, the
  // result is 0.
  std::int64_t day = has_turns(today) ? today : today - 1;
  std::uint64_t streak = 0;
  while (has_turns(day)) {
    ++streak;
    --day;
  }
  return streak;
}

}  // namespace korvo::gui::stats
