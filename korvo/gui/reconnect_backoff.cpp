// korvo/gui/reconnect_backoff.cpp — the reconnect wait with its wall-clock jitter.
#include "korvo/gui/reconnect_backoff.h"

#include <algorithm>

namespace korvo::gui {
namespace {

// The jitter is read from the wall clock rather than a random source: the sub-second part differs
// between windows and between attempts, which is all the spread needs.
std::int64_t jitter_percent(std::chrono::nanoseconds wall_clock) {
  constexpr std::int64_t kLowest = 75;
  constexpr std::int64_t kSpread = 51;  // 75 .. 125 inclusive
  if (wall_clock.count() < 0) return kLowest;
  std::int64_t sub_second = wall_clock.count() % 1'000'000'000;
  return kLowest + sub_second % kSpread;
}

}  // namespace

std::chrono::milliseconds reconnect_delay(std::uint32_t attempts,
                                          std::chrono::nanoseconds wall_clock) {
  // The shift is bounded before it is taken, so a saturated counter cannot overflow it.
  const std::uint32_t doublings = std::min<std::uint32_t>(attempts, 5);
  const std::int64_t base = std::min<std::int64_t>(kFirstReconnectDelay.count() << doublings,
                                                   kLongestReconnectDelay.count());
  return std::chrono::milliseconds(base * jitter_percent(wall_clock) / 100);
}

Instant reconnect_deadline(std::uint32_t attempts, std::chrono::nanoseconds wall_clock,
                           Instant now) {
  return now + reconnect_delay(attempts, wall_clock);
}

}  // namespace korvo::gui
