/*
 * Turns raw figures into the page's wording and scales the history for its charts. The functions
 * hold no state and take the current time as an argument, so equal input gives equal output. Those
 * that write durations and sizes pick a unit by size first and round afterwards. cpu_fractions
 * divides by cpu_scale_top, the same value the page prints under the chart, so bars and label
 * agree.
 */
#include "korvo/gui/process/process_texts.h"

#include <algorithm>

#include <fmt/format.h>

namespace korvo::gui::process {
namespace {

using korvo_client::netlog::NetlogEntry;
using std::chrono::nanoseconds;

constexpr std::chrono::seconds kLastMinute{60};

// Durations are compared by presence only: failures of 2 s and 3 s are equal, while a call without
// a duration never equals one that has it. The start time is not compared.
bool same_call(const NetlogEntry& a, const NetlogEntry& b) {
  return a.kind == b.kind && a.detail == b.detail && a.label == b.label && a.ok == b.ok &&
         a.took.has_value() == b.took.has_value();
}

}  // namespace

std::string format_age(std::uint64_t s) {
  if (s == 0) return "now";
  if (s < 60) return fmt::format("{}s ago", s);
  if (s < 3600) return fmt::format("{}m ago", s / 60);
  return fmt::format("{}h ago", s / 3600);
}

std::string format_duration(std::optional<nanoseconds> took) {
  if (!took) return "—";
  // The cast cuts off the fraction, so 999.9 ms stays in the millisecond tier as "999 ms", while
  // 2360 ms becomes "2.4 s".
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(*took);
  if (whole.count() > 0) return fmt::format("{:.1f} s", std::chrono::duration<double>(*took).count());
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*took).count();
  if (ms >= 1) return fmt::format("{} ms", ms);
  return "<1 ms";
}

std::string duration_text(nanoseconds d) {
  // Negative durations count as 0. For 3725 s: one hour, then 125 s left, which is 2 whole
  // minutes, so "1h 02m".
  const auto s = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(d).count(), 0);
  if (s >= 3600) return fmt::format("{}h {:02}m", s / 3600, s % 3600 / 60);
  if (s >= 60) return fmt::format("{}m {:02}s", s / 60, s % 60);
  return fmt::format("{}s", s);
}

std::string memory_text(std::uint64_t bytes) {
  // The tier is chosen before rounding, so 99.96 prints as "100.0 MB", not "100 MB".
  const double m = static_cast<double>(bytes) / (1 << 20);
  if (m >= 1024) return fmt::format("{:.2f} GB", m / 1024);
  if (m >= 100) return fmt::format("{:.0f} MB", m);
  return fmt::format("{:.1f} MB", m);
}

std::string rate_text(float r) {
  if (r >= 100) return fmt::format("{:.0f}/s", r);
  if (r >= 10) return fmt::format("{:.1f}/s", r);
  return fmt::format("{:.2f}/s", r);
}

std::string_view kind_name(korvo_client::netlog::Kind kind) {
  using korvo_client::netlog::Kind;
  switch (kind) {
    case Kind::ChatPeer:
      return "tolka";
    case Kind::Ssh:
      return "ssh";
    case Kind::GitHub:
      return "github";
    case Kind::ReleaseCheck:
      return "http";
  }
  // Reached for a value outside the listed kinds; the function still returns a name then.
  return "http";
}

std::vector<CallRow> merge_calls(std::span<const NetlogEntry> entries) {
  std::vector<CallRow> rows;
  for (const auto& e : entries) {
    // Looks at the last row only, so equal calls with a different one between them stay apart.
    if (!rows.empty() && same_call(rows.back().entry, e)) {
      rows.back().repeats += 1;
      continue;
    }
    rows.push_back({e, 1});
  }
  return rows;
}

std::uint64_t age_seconds(std::chrono::steady_clock::time_point start,
                          std::chrono::steady_clock::time_point now) {
  if (start >= now) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(now - start).count());
}

std::size_t calls_in_last_minute(std::span<const NetlogEntry> entries,
                                 std::chrono::steady_clock::time_point now) {
  // Compares exact durations: a call 60.5 s old is left out although age_seconds gives 60 for it.
  return static_cast<std::size_t>(std::ranges::count_if(
      entries, [&](const NetlogEntry& e) { return e.started >= now || now - e.started <= kLastMinute; }));
}

float cpu_scale_top(const std::deque<HistorySample>& history) {
  // The floor keeps the division in cpu_fractions away from zero and small loads low: 5% fills
  // half the chart.
  float top = 10;
  for (const auto& s : history) top = std::max(top, s.cpu_percent);
  return top;
}

std::vector<float> cpu_fractions(const std::deque<HistorySample>& history) {
  const float top = cpu_scale_top(history);
  std::vector<float> out;
  out.reserve(history.size());
  for (const auto& s : history) out.push_back(s.cpu_percent / top);
  return out;
}

std::vector<float> memory_fractions(const std::deque<HistorySample>& history) {
  std::vector<float> out;
  if (history.empty()) return out;
  const auto [lo, hi] = std::ranges::minmax(history, {}, &HistorySample::resident);
  // At least 1, so equal samples give 0.08 instead of 0/0. Sizes 100, 300 and 200 give 0.08, 1 and
  // 0.54.
  const double span = static_cast<double>(std::max<std::uint64_t>(hi.resident - lo.resident, 1));
  out.reserve(history.size());
  for (const auto& s : history) {
    out.push_back(static_cast<float>(0.08 + 0.92 * static_cast<double>(s.resident - lo.resident) / span));
  }
  return out;
}

}  // namespace korvo::gui::process
