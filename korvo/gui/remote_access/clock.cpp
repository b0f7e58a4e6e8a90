/*
 * Implements Clock on the standard steady and system clocks. The class has no fields, and each
 * sleep builds its own mutex and condition variable, so threads sharing one object do not disturb
 * each other.
 */
#include "korvo/gui/remote_access/clock.h"

#include <condition_variable>
#include <mutex>

namespace korvo::gui::remote_access {
namespace {

class SystemClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point now() const override {
    return std::chrono::steady_clock::now();
  }
  std::uint64_t unix_seconds() const override {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
  }
  bool sleep_for(std::chrono::milliseconds duration, std::stop_token stop) override {
    // Nothing notifies this variable: only a stop request ends the wait early.
    std::mutex mu;
    std::condition_variable_any wake;
    std::unique_lock lock(mu);
    // The predicate is always false, so the wait's result says nothing; the token is asked
    // afterwards why it ended.
    wake.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
  }
};

}  // namespace

std::shared_ptr<Clock> system_clock() { return std::make_shared<SystemClock>(); }

}  // namespace korvo::gui::remote_access
