/*
 * Tests the reconnect wait with fixed wall-clock values, so that each expected delay is an exact
 * number and not a range. The table covers doubling, cap and jitter together; the other tests take
 * the extremes of both inputs and the deadline built on the delay.
 */
#include "korvo/gui/reconnect_backoff.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvo::gui {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Sub-second nanoseconds whose remainder mod 51 is 0, 25 and 50: jitter 75, 100 and 125 %.
// The whole seconds in front must not matter.
constexpr nanoseconds kLow{1'700'000'000'000'000'000 + 51 * 7};
constexpr nanoseconds kMid{1'700'000'000'000'000'000 + 25};
constexpr nanoseconds kHigh{1'700'000'000'000'000'000 + 51 * 1000 + 50};

// Jitter is applied after the cap, so a wait can exceed the longest base: 5 attempts give 32000,
// capped to 30000, and 125 % of that is 37500.
TEST(ReconnectDelay, DoublesToTheCapWithJitter) {
  const struct {
    std::uint32_t attempts;
    nanoseconds wall;
    long long ms;
  } kCases[] = {
      {0, kLow, 750},    {0, kMid, 1000},    {0, kHigh, 1250}, {1, kMid, 2000},   {2, kMid, 4000},
      {3, kMid, 8000},   {4, kMid, 16000},   {4, kLow, 12000}, {5, kLow, 22500},  {5, kMid, 30000},
      {5, kHigh, 37500}, {6, kLow, 22500},   {6, kMid, 30000}, {6, kHigh, 37500}, {40, kLow, 22500},
      {40, kMid, 30000}, {40, kHigh, 37500},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "attempt " << c.attempts << " wall " << c.wall.count());
    EXPECT_EQ(reconnect_delay(c.attempts, c.wall), milliseconds(c.ms));
  }
}

TEST(ReconnectDelay, ClockBefore1970GivesTheLowestJitter) {
  EXPECT_EQ(reconnect_delay(0, nanoseconds(-1)), milliseconds(750));
  // In C++ -25 % 51 is -25, which would make the jitter 50 %; negative clocks take 75 % instead.
  EXPECT_EQ(reconnect_delay(0, nanoseconds(-25)), milliseconds(750));
  EXPECT_EQ(reconnect_delay(6, nanoseconds(std::numeric_limits<std::int64_t>::min())),
            milliseconds(22500));
}

TEST(ReconnectDelay, LargestAttemptCountDoesNotOverflow) {
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(reconnect_delay(kMax, kLow), milliseconds(22500));
  EXPECT_EQ(reconnect_delay(kMax, kHigh), milliseconds(37500));
  // 854775807 is the sub-second part of the largest count; its remainder mod 51 is 48, so the
  // jitter is 123 % and the wait 36900 ms.
  EXPECT_EQ(reconnect_delay(kMax, nanoseconds(std::numeric_limits<std::int64_t>::max())),
            milliseconds(30000 * (75 + 854775807 % 51) / 100));
}

TEST(ReconnectDeadline, IsNowPlusTheDelay) {
  const Instant now = Instant(std::chrono::hours(5));
  // Two attempts give 4000 ms, and 125 % of that is 5000.
  EXPECT_EQ(reconnect_deadline(2, kHigh, now), now + milliseconds(5000));
}

}  // namespace
}  // namespace korvo::gui
