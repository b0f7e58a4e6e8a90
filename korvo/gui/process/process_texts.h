// korvo/gui/process/process_texts.h — the process page's texts and figures, computed from the
// monitor and the network log without Qt: ages, durations, memory and rates as the page writes
// them, the network table's rows with repeated calls merged, the calls of the last minute, and
// the charts' bar fractions.
//   row.child(label(format_age(42)));   // "42s ago"
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/process_monitor.h"
#include "korvo_client/netlog.h"

namespace korvo::gui::process {

// "now", "{}s ago", "{}m ago" or "{}h ago", rounded down.
std::string format_age(std::uint64_t seconds);
// "—" without a duration; "2.4 s" from a whole second on; "250 ms"; "<1 ms".
std::string format_duration(std::optional<std::chrono::nanoseconds> took);
// "1h 02m", "1m 01s" or "59s" of the whole seconds.
std::string duration_text(std::chrono::nanoseconds d);
// "1.46 GB", "200 MB" or "50.0 MB" (binary units).
std::string memory_text(std::uint64_t bytes);
// "100/s", "12.3/s" or "4.25/s".
std::string rate_text(float per_second);

// The short name of a call's kind: "tolka", "ssh", "github" or "http".
std::string_view kind_name(korvo_client::netlog::Kind kind);

// One line of the network table: an entry and how many equal entries in a row it stands for.
struct CallRow {
  korvo_client::netlog::NetlogEntry entry;
  std::uint64_t repeats = 1;
};
// The entries (newest first) with each run of equal calls (kind, target, call, result, and
// whether a duration is known) folded into its newest one.
std::vector<CallRow> merge_calls(std::span<const korvo_client::netlog::NetlogEntry> entries);

// Whole seconds from `start` to `now`; 0 when `start` is later.
std::uint64_t age_seconds(std::chrono::steady_clock::time_point start,
                          std::chrono::steady_clock::time_point now);
// Entries at most 60 s old (a start later than now is 0 s old).
std::size_t calls_in_last_minute(std::span<const korvo_client::netlog::NetlogEntry> entries,
                                 std::chrono::steady_clock::time_point now);

// The CPU chart's top: the largest percentage of the history, never below 10.
float cpu_scale_top(const std::deque<HistorySample>& history);
// Each sample's bar as a fraction of the chart's height, oldest first.
std::vector<float> cpu_fractions(const std::deque<HistorySample>& history);
// 0.08 for the smallest resident value up to 1 for the largest, so every sample shows a bar.
std::vector<float> memory_fractions(const std::deque<HistorySample>& history);

}  // namespace korvo::gui::process
