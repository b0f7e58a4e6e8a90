// korvo/gui/reconnect_backoff.h — how long a window waits before it retries a lost daemon session
// (this computer's or a machine's): doubling from 1 s to a cap of 30 s, with a jitter of 75 to
// 125 % so that windows that lost the same daemon do not all knock at the same moment.
//   auto deadline = reconnect_deadline(attempts,
//   std::chrono::system_clock::now().time_since_epoch(),
//                                      std::chrono::steady_clock::now());
#pragma once

#include <chrono>
#include <cstdint>

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// The first wait, and the longest: 1 s doubled five times would be 32 s.
inline constexpr std::chrono::milliseconds kFirstReconnectDelay{1000};
inline constexpr std::chrono::milliseconds kLongestReconnectDelay{30000};

// The wait after `attempts` failed attempts: min(1000 ms × 2^min(attempts, 5), 30000 ms) times
// p / 100 in whole milliseconds, where p = 75 + (the sub-second nanoseconds of `wall_clock` mod
// 51), a percentage from 75 to 125; p = 75 when `wall_clock` (time since the Unix epoch) is
// negative. Any attempt count is safe, the largest included.
std::chrono::milliseconds reconnect_delay(std::uint32_t attempts,
                                          std::chrono::nanoseconds wall_clock);

// `now` (monotonic) plus reconnect_delay: the next attempt's deadline.
Instant reconnect_deadline(std::uint32_t attempts, std::chrono::nanoseconds wall_clock,
                           Instant now);

}  // namespace korvo::gui
