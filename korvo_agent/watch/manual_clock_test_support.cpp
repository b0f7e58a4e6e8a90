// korvo_agent/watch/manual_clock_test_support.cpp — the hand-moved clock of the tests.
#include "korvo_agent/watch/manual_clock_test_support.h"

#include "korvo_p2p/p2p_test_support.h"

namespace korvo_agent::watch::testing_support {

using namespace std::chrono_literals;
using korvo_p2p::kGenerous;

// Keeps a time that only advance() moves: wake_at counts each look and deadline and returns a real
// instant at most kStep away, so waiting loops keep polling, and settled() and waits_for() block
// on those counts.
TimePoint ManualClock::now() {
  std::scoped_lock lock(mu_);
  return now_;
}

TimePoint ManualClock::wake_at(TimePoint deadline) {
  bool passed = false;
  {
    std::scoped_lock lock(mu_);
    ++looks_;
    ++waits_[deadline];
    passed = deadline <= now_;
  }
  cv_.notify_all();
  return std::chrono::steady_clock::now() + (passed ? 0ms : kStep);
}

void ManualClock::advance(std::chrono::steady_clock::duration by) {
  std::scoped_lock lock(mu_);
  now_ += by;
  looks_at_advance_ = looks_;
}

bool ManualClock::settled() {
  std::unique_lock lock(mu_);
  // One look sees the new time; a second shows the waiter came back after acting on it.
  return cv_.wait_for(lock, kGenerous, [&] { return looks_ >= looks_at_advance_ + 2; });
}

bool ManualClock::waits_for(TimePoint deadline) {
  std::unique_lock lock(mu_);
  // Only waits recorded after this call count, so a deadline abandoned earlier cannot satisfy it.
  const std::size_t seen = waits_[deadline];
  return cv_.wait_for(lock, kGenerous, [&] { return waits_[deadline] > seen; });
}

}  // namespace korvo_agent::watch::testing_support
