// korvo_ui/clock.h — the monotonic clock that frames, animations, click counts and timers read.
// Injectable: tests drive a FakeClock and render "at 70 ms" exactly.
#pragma once

#include <chrono>

namespace korvo_ui {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
};

class SystemClock final : public Clock {
 public:
  Instant now() const override { return std::chrono::steady_clock::now(); }
};

// Stands still until advanced. Starts at an arbitrary non-zero instant.
class FakeClock final : public Clock {
 public:
  Instant now() const override { return now_; }
  void advance(Duration d) { now_ += d; }
  void set(Instant t) { now_ = t; }

 private:
  Instant now_ = Instant(std::chrono::hours(1));
};

}  // namespace korvo_ui
