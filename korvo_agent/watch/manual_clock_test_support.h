// korvo_agent/watch/manual_clock_test_support.h — a clock for the tests of what waits on time
// (live streams, push loops): it stands still until the test moves it, and tells the test when
// something looked at it or waits for a deadline. Compiled once in manual_clock_test_support.cpp.
//   ManualClock clock;
//   ASSERT_TRUE(clock.waits_for(clock.now() + 60s));
//   clock.advance(60s);
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>

#include "korvo_agent/watch/clock.h"

namespace korvo_agent::watch::testing_support {

// Time that moves only in advance(). Waits for one of its deadlines wake every kStep to look.
class ManualClock final : public Clock {
 public:
  static constexpr std::chrono::milliseconds kStep{2};

  TimePoint now() override;
  TimePoint wake_at(TimePoint deadline) override;

  // The time when the clock was made.
  TimePoint start() const { return start_; }

  // Moves the time on.
  void advance(std::chrono::steady_clock::duration by);

  // Waits until a waiting stream has looked at the time since the last advance and acted on it
  // (two looks after the move); false when none looked twice within kGenerous.
  bool settled();

  // Waits until a stream waits for exactly `deadline`; false when none did within kGenerous.
  bool waits_for(TimePoint deadline);

 private:
  const TimePoint start_ = std::chrono::steady_clock::now();
  std::mutex mu_;
  std::condition_variable cv_;
  TimePoint now_ = start_;                  // guarded by mu_
  std::size_t looks_ = 0;                   // guarded by mu_
  std::size_t looks_at_advance_ = 0;        // guarded by mu_
  std::map<TimePoint, std::size_t> waits_;  // guarded by mu_: wake_at calls per deadline
};

}  // namespace korvo_agent::watch::testing_support
