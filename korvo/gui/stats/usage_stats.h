// korvo/gui/stats/usage_stats.h — the usage statistics of a window of local days, read from the
// transcript index: totals of the window and of all time, the breakdowns by agent, model, project
// and machine, tokens and turns per local day, turns per local hour of the day, and six months of
// cost. Days and hours are the local clock's: UTC hours moved by the offset the caller passes.
//   auto stats = usage_stats(index, UsageRange::Month, std::nullopt, unix_now, utc_offset);
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_index/error.h"
#include "korvo_index/stats.h"

namespace korvo_index::store {
class Index;
}  // namespace korvo_index::store

namespace korvo::gui::stats {

// The window of the page, one byte; the number is also the index of the keys "1" to "4".
enum class UsageRange : std::uint8_t { Week = 0, Month = 1, Quarter = 2, All = 3 };
inline constexpr std::array<UsageRange, 4> kUsageRanges{UsageRange::Week, UsageRange::Month,
                                                        UsageRange::Quarter, UsageRange::All};
// "7 days", "30 days", "90 days", "All time".
std::string_view range_label(UsageRange range);
// The range's first local day (today − 6, − 29, − 89); none for All.
std::optional<std::int64_t> range_first_day(UsageRange range, std::int64_t today);

struct DayTotals {
  std::uint64_t turns = 0;
  std::uint64_t tokens = 0;
  friend bool operator==(const DayTotals&, const DayTotals&) = default;
};
using DayMap = std::map<std::int64_t, DayTotals>;  // local day number → its totals

struct MonthUsage {
  std::int32_t year = 1970;
  std::uint32_t month = 0;  // 0 for January
  std::uint64_t cost_micros = 0;
  std::uint64_t unpriced_tokens = 0;
  friend bool operator==(const MonthUsage&, const MonthUsage&) = default;
};

struct UsageStats {
  korvo_index::stats::UsageOverview all_time;
  korvo_index::stats::UsageOverview range;  // of the window
  // Largest first (the index's order): every agent kind, six models, six (machine, folder)
  // projects whose label is the folder, every machine.
  std::vector<korvo_index::stats::UsageGroup> agents, models, projects, machines;
  DayMap days;  // every fetched day: at least the last 364, and the six months
  std::uint64_t active_days = 0;
  std::array<std::uint64_t, 24> clock{};  // turns of each local hour of the day, in the window
  std::array<MonthUsage, 6> months{};     // ending with the current one, oldest first
  std::int64_t today = 0;                 // local day number
};

// Runs the statistics queries on the calling thread through `index`, of `machine` (none: all).
// `now` is Unix seconds, `utc_offset` seconds east of UTC. The first failing query's error ends
// it.
std::expected<UsageStats, korvo_index::Error> usage_stats(korvo_index::store::Index& index,
                                                          UsageRange range,
                                                          const std::optional<std::string>& machine,
                                                          std::int64_t now,
                                                          std::int64_t utc_offset);

// Consecutive days with turns going back from today, or from yesterday when today has none.
std::uint64_t day_streak(const DayMap& days, std::int64_t today);

}  // namespace korvo::gui::stats
