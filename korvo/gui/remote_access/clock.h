// korvo/gui/remote_access/clock.h — the time the remote-access control reads and sleeps on: the
// monotonic clock for its deadlines, the wall clock for pairing codes' expiry, and sleeps that
// end early when the control is being taken down. Tests hand in a clock they move by hand.
//   if (!clock.sleep_for(std::chrono::seconds(2), stop)) return;  // the control is going
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>

namespace korvo::gui::remote_access {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point now() const = 0;
  // Whole seconds since the Unix epoch; 0 while the wall clock is before it.
  virtual std::uint64_t unix_seconds() const = 0;
  // Waits `duration`; false when `stop` was requested first. Any thread.
  virtual bool sleep_for(std::chrono::milliseconds duration, std::stop_token stop) = 0;
};

// The system's clocks.
std::shared_ptr<Clock> system_clock();

}  // namespace korvo::gui::remote_access
