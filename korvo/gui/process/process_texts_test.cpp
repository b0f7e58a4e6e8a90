/*
 * Checks the text and figure functions on literal values, with no window and no real clock. The
 * cases sit mostly at the borders where a unit, a merge or a count changes. Times are built from
 * fixed points and passed in, so the results do not vary between runs.
 */
#include "korvo/gui/process/process_texts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvo::gui::process {
namespace {

using namespace std::chrono_literals;
using korvo_client::netlog::Kind;
using korvo_client::netlog::NetlogEntry;
using Clock = std::chrono::steady_clock;

// Each row pairs a computed string with the wording expected for it. The loop uses EXPECT_EQ, so
// one wrong text does not hide the rows after it.
TEST(ProcessTexts, WritesFiguresAsThePageShowsThem) {
  const struct {
    std::string got;
    std::string_view want;
  } kCases[] = {
      {memory_text(1'572'864'000), "1.46 GB"},
      {memory_text(209'715'200), "200 MB"},
      {memory_text(52'428'800), "50.0 MB"},
      {duration_text(59s), "59s"},
      {duration_text(61s), "1m 01s"},
      {duration_text(3725s), "1h 02m"},
      {format_duration(400us), "<1 ms"},
      {format_duration(250ms), "250 ms"},
      {format_duration(2360ms), "2.4 s"},
      {format_duration(std::nullopt), "—"},
      // The rule's tiers: at least 10 takes one decimal, so 99.99 rounds up within it.
      {rate_text(99.99f), "100.0/s"},
      {rate_text(100), "100/s"},
      {rate_text(12.34f), "12.3/s"},
      {rate_text(4.25f), "4.25/s"},
      {format_age(0), "now"},
      {format_age(5), "5s ago"},
      {format_age(150), "2m ago"},
      {format_age(3 * 3600 + 59), "3h ago"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want);
}

// Argument order is target, then call, the reverse of the entry's label and detail. Without a
// start the entry begins at the clock's epoch.
NetlogEntry call(Kind kind, std::string to, std::string what, bool ok,
                 std::optional<std::chrono::nanoseconds> took, Clock::time_point start = {}) {
  return {.label = std::move(what), .detail = std::move(to), .started = start, .took = took,
          .ok = ok, .kind = kind};
}

// Six entries become four rows: the running call, three failures as one, the GitHub call, and a
// last failure. That last one equals the merged three but is cut off from them by the GitHub call.
TEST(MergeCalls, FoldsRunsOfEqualCallsOnly) {
  const Clock::time_point t{100s};
  const std::vector<NetlogEntry> log = {
      call(Kind::Ssh, "box", "uhp", true, std::nullopt, t + 3s),  // still running: its own row
      call(Kind::Ssh, "box", "uhp", false, 2s, t + 2s),
      call(Kind::Ssh, "box", "uhp", false, 1s, t + 1s),
      call(Kind::Ssh, "box", "uhp", false, 3s, t),
      call(Kind::GitHub, "box", "uhp", false, 3s, t),  // another kind
      call(Kind::Ssh, "box", "uhp", false, 3s, t),     // not next to its equals
  };
  const auto rows = merge_calls(log);
  // An ASSERT, because the lines below index rows 0 to 3 and would read past the end if fewer came
  // back.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].repeats, 1u);
  EXPECT_FALSE(rows[0].entry.took);
  EXPECT_EQ(rows[1].repeats, 3u);
  EXPECT_EQ(rows[1].entry.started, t + 2s) << "the newest entry's start";
  // The merged calls took 2 s, 1 s and 3 s; the row keeps the newest one's 2 s, neither a sum nor
  // an average.
  EXPECT_EQ(rows[1].entry.took, std::chrono::nanoseconds(2s));
  EXPECT_EQ(rows[2].entry.kind, Kind::GitHub);
  EXPECT_EQ(rows[3].repeats, 1u);
}

TEST(CallsInLastMinute, CountsSixtySecondsButNotMore) {
  const Clock::time_point now{1000s};
  const std::vector<NetlogEntry> log = {
      call(Kind::ReleaseCheck, "a", "b", true, 1s, now + 5s),  // started after now: age 0
      call(Kind::ReleaseCheck, "a", "b", true, 1s, now - 60s),
      call(Kind::ReleaseCheck, "a", "b", true, 1s, now - 60500ms),
  };
  EXPECT_EQ(calls_in_last_minute(log, now), 2u);
  EXPECT_EQ(age_seconds(now + 5s, now), 0u);
  // Whole seconds are cut, not rounded, so 60.5 s is 60 here while the count above leaves that
  // same call out.
  EXPECT_EQ(age_seconds(now - 60500ms, now), 60u);
}

TEST(ChartFractions, ScaleFromTheHistory) {
  // A single sample is both smallest and largest, so its bar is the 0.08 minimum, and 0% CPU
  // leaves the scale at its floor of 10.
  std::deque<HistorySample> one = {{.resident = 5000, .cpu_percent = 0}};
  EXPECT_EQ(cpu_scale_top(one), 10);
  EXPECT_EQ(memory_fractions(one), std::vector<float>{0.08f});

  // The largest CPU value comes first and the largest memory value second, so neither scale can
  // pass by just taking the newest sample. 125 of 250 is 0.5; 200 lies halfway between 100 and
  // 300, so 0.08 + 0.92 × 0.5 = 0.54.
  std::deque<HistorySample> h = {{.resident = 100, .cpu_percent = 250},
                                 {.resident = 300, .cpu_percent = 125},
                                 {.resident = 200, .cpu_percent = 5}};
  EXPECT_EQ(cpu_scale_top(h), 250);
  const auto cpu = cpu_fractions(h);
  EXPECT_FLOAT_EQ(cpu[1], 0.5f);
  const auto mem = memory_fractions(h);
  EXPECT_FLOAT_EQ(mem[0], 0.08f);
  EXPECT_FLOAT_EQ(mem[1], 1.0f);
  EXPECT_FLOAT_EQ(mem[2], 0.54f);
}

}  // namespace
}  // namespace korvo::gui::process
