/*
 * Holds the process-wide wake flag and counters through which other threads reach the poller. A
 * wake is stored as a flag under a mutex, so one sent while the poller is busy waits for its next
 * sleep. The counters are plain atomics, read without that mutex.
 */
#include "korvo/gui/tolka_social/signals.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "korvo_client/idle_counters.h"

namespace korvo::gui::tolka_social {
namespace {

struct WakeSignal {
  std::mutex mu;
  bool wanted = false;  // guarded by mu
  std::condition_variable cv;
};

// Never destroyed: the detached poller may still wait on it while the process exits.
WakeSignal& wake_signal() {
  static WakeSignal& signal = *new WakeSignal;
  return signal;
}

constinit std::atomic<std::uint64_t> g_activations{0};
constinit std::atomic<bool> g_online{false};
constinit std::atomic<std::uint64_t> g_open_generation{0};

}  // namespace

void wake_poller() {
  WakeSignal& signal = wake_signal();
  {
    std::scoped_lock lock(signal.mu);
    signal.wanted = true;
  }
  signal.cv.notify_one();
}

bool take_wake() {
  WakeSignal& signal = wake_signal();
  std::scoped_lock lock(signal.mu);
  return std::exchange(signal.wanted, false);
}

void wait_for_wake(std::chrono::steady_clock::duration sleep) {
  WakeSignal& signal = wake_signal();
  {
    std::unique_lock lock(signal.mu);
    // The flag is tested under the mutex, so a wake sent just before the sleep is not lost.
    if (!signal.wanted) signal.cv.wait_for(lock, sleep);
    // Cleared after a timeout too; several wakes before this point count as one.
    signal.wanted = false;
  }
  korvo_client::idle::add(korvo_client::idle::Counter::TolkaWakes);
}

std::atomic<std::uint64_t>& activations() { return g_activations; }
std::atomic<bool>& online_switch() { return g_online; }
std::atomic<std::uint64_t>& open_generation() { return g_open_generation; }

void note_app_activated() {
  // Counted before the wake, so the woken poller finds the new number.
  g_activations.fetch_add(1);
  wake_poller();
}

}  // namespace korvo::gui::tolka_social
