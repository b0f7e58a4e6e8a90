// korvo_agent/watch/clock.h — the time a live stream goes by: its 300 ms windows, its 20 s
// heartbeat and the 10 s wait for the gateway's answer. Streams read the time and wait through
// this interface, so that tests can hold the time still and move it by hand.
//   auto ready = wait_until(clock, select, clock.now() + kSubscribeWait);
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace korvo_client::channel {
class Select;
}

namespace korvo_agent::watch {

using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  // When, on the steady clock, a wait for `deadline` (an instant of this clock) must wake up to
  // look at the time again. The steady clock answers the deadline itself; a clock that moves
  // only when told answers a moment from now.
  virtual TimePoint wake_at(TimePoint deadline) = 0;
};

// The monotonic clock of the machine; shared, safe from any thread.
Clock& steady_clock();

// Waits until one of `select`'s receivers is ready or `clock` reaches `deadline`; the index of
// the ready receiver (the lowest when several are), or nullopt at the deadline.
std::optional<std::size_t> wait_until(Clock& clock, korvo_client::channel::Select& select,
                                      TimePoint deadline);

}  // namespace korvo_agent::watch
