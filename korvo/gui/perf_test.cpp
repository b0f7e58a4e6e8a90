// Tests of the performance timers' summary lines, the compact durations they print, the idle
// reporter's line and its one thread per process.
#include "korvo/gui/perf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "korvo_client/threads_test_support.h"

namespace korvo::gui::perf {
namespace {

using namespace std::chrono_literals;
using korvo_client::testing::settled_threads_named;
namespace idle = korvo_client::idle;

TEST(PerfTimers, OneLinePerSecondOfWorkCoveringTheQuietTimeBefore) {
  PerfStats stats;
  const Clock::time_point t0{};
  // A burst of 30 renders in 0.4 s, then 5 s of quiet, then one more render.
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(count_at(stats, t0 + i * 13ms, Timed::Render)) << i;
  }
  const auto line = count_at(stats, t0 + 5400ms, Timed::Render);
  ASSERT_TRUE(line);
  // 31 renders in 5.4 s; no pane renders, so both durations are zero.
  EXPECT_EQ(*line, "korvo-perf: 6 renders/s, 0 grid builds/s (avg 0ns, max 0ns), 0 frames/s\n");
  EXPECT_FALSE(stats.window_start) << "the next call starts the next window";
  EXPECT_FALSE(count_at(stats, t0 + 5500ms, Timed::Update));
}

TEST(PerfTimers, GridBuildsGiveTheirAverageAndLongest) {
  PerfStats stats;
  const Clock::time_point t0{};
  EXPECT_FALSE(count_at(stats, t0, Timed::GridBuild, 1ms));
  EXPECT_FALSE(count_at(stats, t0 + 100ms, Timed::GridBuild, 1500us));
  EXPECT_FALSE(count_at(stats, t0 + 200ms, Timed::Update));
  EXPECT_FALSE(count_at(stats, t0 + 300ms, Timed::Update));
  // A clock that went backwards never ends the window.
  EXPECT_FALSE(count_at(stats, t0 - 5s, Timed::Update));
  const auto line = count_at(stats, t0 + 2s, Timed::GridBuild, 500us);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "korvo-perf: 0 renders/s, 2 grid builds/s (avg 1ms, max 1.5ms), 2 frames/s\n");
}

TEST(PerfTimers, CompactDurationsUseTheLargestWholeUnit) {
  const struct {
    Clock::duration d;
    const char* text;
  } kCases[] = {{0ns, "0ns"},          {7ns, "7ns"},        {840us, "840µs"},
                {1250us, "1.25ms"},    {999ns, "999ns"},    {1000ns, "1µs"},
                {3s, "3s"},            {1001ms, "1.001s"},  {1234567ns, "1.234567ms"},
                {-5ms, "0ns"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compact_duration(c.d), c.text);
  }
}

TEST(IdleReport, TheLineNamesEachCountersIncreaseInItsOrder) {
  IdleSample before, after;
  for (std::size_t i = 0; i < idle::kCounterCount; ++i) {
    before.counts[i] = 100 * i;
    after.counts[i] = 100 * i + i;
  }
  after.active = true;
  EXPECT_EQ(idle_line(before, after),
            "korvo-idle: ticks=0 repaint-state=1 repaint-motion=2 tolka-wakes=3 renders=4 "
            "frames=5 tolka-calls=6 tolka-dials=7 active=true\n");
  EXPECT_EQ(idle_line(after, after),
            "korvo-idle: ticks=0 repaint-state=0 repaint-motion=0 tolka-wakes=0 renders=0 "
            "frames=0 tolka-calls=0 tolka-dials=0 active=true\n");
}

TEST(IdleReport, TwoWindowsStartOneReporter) {
  start_reporter();
  start_reporter();
  EXPECT_EQ(settled_threads_named("korvo-perf", 1), 1);
}

}  // namespace
}  // namespace korvo::gui::perf
